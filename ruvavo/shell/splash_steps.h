#pragma once

#include "common/services/help_documents.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavro {

// The steps of TAVRO-RUVAVO's start-up that need no window. A step that cannot go on tells
// the user why and ends the program.

// data_drive becomes the program's own drive; find_program_folders runs; program_folder and
// program_home_folder become install_root + "\TAVRO-RUVAVO", also the current folder;
// working_year becomes the current year.
void take_program_folders();
// ui_language_afrikaans becomes the language stored in setup.txt (unchanged without one): the
// start's messages come before the language step, and are said in the workstation's language.
void take_stored_language();
// Ends the program when a program of that title is already running; otherwise registers this
// one under it.
void refuse_second_copy(const QString& title);

// Reads the data paths, checks the learner drive, makes the year's staff folders on it, checks
// the staff drive and makes the general folder of working_year (general_data_path, also
// school_record_folder).
void check_data_folders();
// data_drive becomes the drive of admin_data_path. A missing drive is reported, then
// QUORIN-LINK is started and the start goes on; without QUORIN-LINK the program ends.
void check_learner_drive();

bool school_record_present();
// Without the school file in school_record_folder: reports it, starts QUORIN-LINK (or ends
// the program) and reads the data paths again.
void check_school_record_present();

// "Version " and the program's version as major.minor.revision, each without leading zeros.
QString version_text();

// The settings file "setup.dta" in program_data_folder, which TAVRO-RUVAVO reads and never
// creates: line 1 school name and province code, line 2 a language flag (not used), line 3
// a further value carried unchanged, lines 4 to 13 the product rows 1 to 10.
QString setup_dta_file();
// Reads the file into school_name, province_code and product rows 1 to 10; gives line 3 as
// it stands. A value the file does not hold leaves its global as it was. A file that is no
// settings text is named and gives nothing.
std::optional<QString> read_setup_dta();
// Rewrites the whole file from the values held, line 3 as it was read. False when it could
// not be written.
bool write_setup_dta(bool afrikaans, const QString& further_line);

// The school of the language step: the school file of school_record_folder opened, setup.dta
// read, the school's name and province taken from the record when setup.dta gave no name
// (an "NK" province is corrected to "NC" in the record), the school details loaded and
// setup.txt rewritten.
void take_school_for_start();

} // namespace tavro
