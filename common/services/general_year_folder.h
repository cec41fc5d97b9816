#pragma once

#include <QString>

namespace tavro {

// The general folder of a year is taken as made once it holds the school record: the school
// file with a record in it, or the older table the opener converts into one. A folder made empty
// by an earlier start or by another program is not.
bool holds_school_record(const QString& folder);

// Makes the general folder of a year from the year before's, as one change: a copy of its files
// and sub-folders without its lock file (the locks of one year are no locks of the next). A
// folder that is there but lacks the school record while the year before's holds one is
// completed from it, the school record last. Two workstations making it at once make it once.
// Without a general folder of the year before the folder is made empty. False when it could not
// be made; the user has been told which folder or file and why.
bool make_general_folder(const QString& folder, const QString& year_before);

// The general folder of the year from the learner path, made as above from the year before's.
bool make_general_folder_of_year(const QString& admin_path, const QString& year);

// The folder, created when missing; a failure is reported and gives False.
bool make_folder(const QString& folder);
// Whether a file stands where the folder should be; the user is told so, naming it.
bool file_in_the_way(const QString& folder);

// The messages of a failed step, naming the folder or file, with the reason.
void report_folder_not_created(const QString& folder);
// A folder made whole or not at all that could not be made: the file that failed to go into it.
void report_folder_not_made(const QString& folder, const QString& failed);

} // namespace tavro
