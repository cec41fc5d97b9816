#pragma once

#include <QString>

namespace tavro {

// What creating a missing grade and year folder came to.
enum class folder_creation { declined, created, failed };

// Asks whether grade_year_path must be created and, on Yes, creates it with the settings
// files of the same grade's folder of the year before, the year's family folder and the
// general folder of the year (a copy of the year before's when it is new). Sets
// family_data_path and general_data_path. Each folder is made whole or not at all; a folder or
// file that could not be made is reported with the reason.
folder_creation create_grade_year_folder();

// When general_data_path is the year before's general folder and the working year's is
// missing, creates that one as a copy and makes it general_data_path. False when it could not
// be made (reported).
bool carry_general_folder_forward();

// A grade that may name a folder: one to five letters or digits.
bool is_plain_grade_name(const QString& grade);

// The folder, created when missing; a failure is reported and gives False.
bool make_folder(const QString& folder);
// Whether a file stands where the folder should be; the user is told so, naming it.
bool file_in_the_way(const QString& folder);

// The messages of a failed step, naming the folder or file, with the reason.
void report_folder_not_created(const QString& folder);
// A folder made whole or not at all that could not be made: the file that failed to go into it.
void report_folder_not_made(const QString& folder, const QString& failed);
void report_not_written(const QString& path);

} // namespace tavro
