#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tavro {

// How many years a new year looks back for the year it is made from: a school that started no
// program of the suite for a year or more (or a workstation whose clock runs years ahead) still
// finds its last whole year.
constexpr int years_looked_back = 20;

// The newest year from `from` back (years_looked_back years before it at most) whose folder, as
// folder_of names it, passes the test; nothing when none does.
std::optional<int> newest_year_back_from(int from, const std::function<QString(int year)>& folder_of,
                                         const std::function<bool(const QString& folder)>& test);

// The year of a general year folder, from the last "G<yyyy>" of its path; 0 when it names none.
int year_of_general_folder(const QString& folder);
// The general folder of another year beside it, as year_of_general_folder reads it.
QString general_folder_beside(const QString& folder, int year);

// The general folder of a year holds the school record once its school file holds a sound record
// (one that names its grades), or the older table the opener converts into one. A folder made
// empty, or one whose school file is cut, damaged or names no grade, does not.
bool holds_school_record(const QString& folder);

// The general folder of the newest year before the folder's own that holds the school record:
// what a new year is made from, and what completes a half-made one. Empty when there is none.
QString whole_year_folder_before(const QString& folder);

// The learner folder (<prefix><yy>, as L1226 with the prefix L12) of the newest year before the
// year that has one: where a grade of a new year takes its settings from. Empty when none has.
QString grade_folder_before(const QString& prefix, int year);

// Whether the folder is a made year folder: it holds the school record and every file of fixed
// records (the year's settings and codes) that the year it is made from holds.
bool year_folder_made(const QString& folder, const QString& source);

// Makes the general folder of a year from the newest whole year before it, as one change: a copy
// of its files and sub-folders without its lock file (the locks of one year are no locks of the
// next). A folder that is there but not made (empty, its school file missing, cut or damaged,
// its settings missing) is completed from that same year, the school record last, its damaged
// school file mended (with a copy aside). Two workstations making it at once make it once.
// Without a whole year before the folder is made empty. False when it could not be made; the
// user has been told which folder or file and why.
bool make_general_folder(const QString& folder);

// The general folder of the year from the learner path, made as above.
bool make_general_folder_of_year(const QString& admin_path, const QString& year);

// What the last making of the folder in this run gave: a start that tried it once (and told the
// user when it failed) does not try again a moment later. Nothing when another folder was made
// last, or none.
std::optional<bool> last_making_of(const QString& folder);
// A program start (tests) has made none.
void forget_last_making();

// The folder, created when missing; a failure is reported and gives False.
bool make_folder(const QString& folder);
// Whether a file stands where the folder should be; the user is told so, naming it.
bool file_in_the_way(const QString& folder);

// The messages of a failed step, naming the folder or file, with the reason.
void report_folder_not_created(const QString& folder);
// A folder made whole or not at all that could not be made: the file that failed to go into it.
void report_folder_not_made(const QString& folder, const QString& failed);

} // namespace tavro
