#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavro::backup {

// What a run takes from the main window when Continue is pressed.
struct run_choices {
    QString from_box;           // trimmed text of the FROM box
    QString to_box;             // trimmed text of the TO box
    QStringList years;          // the ticked years, newest first
    QList<int> categories;      // the chosen categories, ascending
    QStringList grades;         // the run's grade list
    bool complete = false;      // COMPLETE: every category from its own folder
    QStringList source_folders; // dir_lys: the folders of categories 1 to 11
    // Restore only.
    bool ask_before_delete = true;
    QStringList group_patterns; // the patterns of the ticked learner file groups, each "A*.*,B*.*"
    bool behaviour_codes = false;
};

// What a run shows of itself as it goes; every part may be left empty.
struct run_view {
    std::function<void(const QString& line)> grade_done;     // grd_lys
    std::function<void(int value, int maximum)> progress;    // ProgressBar1; a maximum of 0 hides it
    std::function<void(int category)> category_done;         // data_lys(1) in COMPLETE mode
    std::function<void(const QString& folder)> from_changed; // the FROM box after a depth correction
};

enum class run_end {
    completed,   // every step went through
    with_errors, // it ran to the end, and the failures were listed
    stopped,     // the TO folder was missing or the disk prompt was cancelled
    end_program, // No to the free-space question: the program is to end
};

// A path as the runs use it: trimmed, "\" appended when asked, doubled backslashes made single
// unless it is a network path.
QString run_path(const QString& text, bool trailing_backslash);
// The categories a run goes through: every one on a COMPLETE run, else the chosen ones.
QList<int> run_categories(const run_choices& choices);
// Drive A: or B: asks for a disk first (the question in the user's language, then the drive);
// Cancel ends the run.
bool disk_ready(const QString& folder, const QString& afrikaans, const QString& english);
// A run that had failures lists them under the heading, the first few of them, and names the
// log file that holds them all with the library's whole account; false when none.
bool report_failures(const QStringList& failures, const QString& afrikaans, const QString& english);

// The archives the choices ask for: in every ticked year, one a chosen grade (and the general
// folder's with the grades of a backup), one for each other category that has an archive.
int chosen_archive_count(const run_choices& choices, bool restore);
// With none, says that nothing to back up or restore was chosen.
bool nothing_chosen(const run_choices& choices, bool restore);
// The folder of a category's year that a backup archives from its source: "F26", "P2026",
// "FOTOS", ...; empty for the learners (a folder a grade) and the categories without an archive.
QString source_sub_folder(int category, const QString& year);

// The backup of every ticked year (then the year after the last one, when its general folder
// exists), one archive per category and year. BACKUP COMPLETE and backup.date only when every
// archive chosen was made and reads back; otherwise what was not made is listed. On a COMPLETE
// run a product or grade the school does not have makes no archive and is no failure (the log
// names it), but a year of which nothing was found is; nothing at all chosen is said as such.
run_end run_backup(run_choices& choices, QString& following_year_path, const run_view& view);
// One year; the failures and the archives of what the school does not have are added to the
// lists, and the archives of the year's data written (the photos have no year) to
// `year_archives`. In a year not chosen (the year after the last) a missing folder is no failure.
run_end backup_year(const QString& year, run_choices& choices, const run_view& view, QStringList& failures,
                    QStringList& skipped, bool chosen_year, int& year_archives);

// The restore of every ticked year. RESTORE COMPLETE only when every archive chosen came back;
// one that is not found is said and listed;
// `general_restored` is set when the general folder was restored (the window then reloads).
run_end run_restore(run_choices& choices, const run_view& view, bool& general_restored);
void restore_year(const QString& year, run_choices& choices, const run_view& view, QStringList& failures,
                  bool& general_restored);

// The archive files the restore looks for, in order, for a category and year.
QStringList restore_archive_candidates(int category, const QString& year);

} // namespace tavro::backup
