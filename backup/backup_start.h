#pragma once

#include <QString>

namespace tavro::backup {

// TAVRO-BACKUP's own program-wide values.
// The backup program's folder: install_root\TAVRO-BACKUP; it keeps backup.date,
// removable.disk, setup.dta and backup.dta.
extern QString backup_program_folder;
// The version as the splash shows it (build_version_text).
extern QString program_version_text;

// The title the running copy is known by: the frame's design caption.
QString frame_design_caption();

// The data paths as TAVRO-BACKUP reads them: the shared reading of the network file with its
// checks, up to opening the school file of the year's general folder.
void find_backup_data_folders();
// The school's name and details and the grade lists of public_arrays, the grades sorted
// 12 ... 1, 0, then the letter codes (code_sum_greater_z).
void load_backup_school_details();

// The steps of the start-up that need no window, in the order the splash runs them.

// find_program_folders; program_folder and backup_program_folder become
// install_root\TAVRO-BACKUP, also the current folder; working_year the current year.
void take_backup_program_folders();
// A second copy is told so (always in English: no language has been read yet) and ends.
void refuse_second_copy();

// language.txt in the local settings folder: one flag, #TRUE# for Afrikaans.
QString language_file();
// Sets ui_language_afrikaans from language.txt when it can be read; otherwise nothing changes.
void read_language_flag();
bool save_language_flag(bool afrikaans);
// ui_language_afrikaans becomes the workstation's stored language, language.txt before
// setup.txt (unchanged without either): the network file is read, and named when damaged,
// before the language's own step.
void take_stored_language();

// The data paths, the language and the two data drives: find_backup_data_folders, the
// language file, then the drives of the learner and staff paths. A missing drive is reported
// and QUORIN-LINK started, after which everything is read again (a few times at most); without
// QUORIN-LINK the program ends.
void find_paths_and_drives();

// The general folder of working_year below the data root (general_data_path, also
// school_record_folder), created with its parents where missing. A year folder made here is
// filled from the learner folder's A<yy> folder and the program folder's settings and pictures,
// whole or not at all: a fill that failed is said with its reason, leaves no year folder and is
// tried again at the next start. The A<yy> folder is deleted once the year folder holds its files.
// False when the data root could not be found and QUORIN-LINK was started to set it.
bool make_general_year_folder();
// The fill of a new general year folder (as it is made); false at the first file that could not
// be copied, named in `failed`.
bool fill_new_year_folder(const QString& year_folder, QString* failed = nullptr);

// backup.dta in the current folder: a learner path that replaces admin_data_path for this run.
void read_backup_learner_path();

// The version text of the program's major, minor and revision numbers, the revision written
// as the day-of-month rule asks: "2018.1.01(5)" for revision 15 on the first of a month.
QString version_text_of(const QString& version, int day_of_month);
void build_version_text();

// setup.dta in the backup program's folder: school name and province, the language flag, one
// further line and ten product rows. Reads it when present (the language flag included); an
// empty school name or province is taken from the school record (whose "NK" province is put
// right as "NC") and the file rewritten; then the school details are loaded.
void read_backup_setup_file();

} // namespace tavro::backup
