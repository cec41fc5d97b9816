#pragma once

#include <QString>

namespace tavro::setup {

// The steps of the data-path window's load that need no window.

// The general year folder of the learner path: for the current year and the 20 before it,
// newest first, admin_data_path with every "ADMIN" replaced by "GENERAL\G" and the year; the
// first that holds skl_dta_random.txt or skl_dta.dbf becomes general_data_path and
// school_record_folder and is returned. Empty text, and nothing changed, when none does.
QString find_general_folder();

// The program's drive gets "\KORVANDIS" and "\KORVANDIS\ADMIN" when they are missing. The
// learner path moves to that local folder only when it is blank or its drive does not exist,
// so a workstation whose data lives on another drive keeps it.
void take_local_admin_folder();

// The message of a learner path that names no KORVANDIS folder, with the local folder that
// replaces it.
QString korvandis_missing_text(const QString& learner_path);
// True when the learner path, in capitals, names the KORVANDIS folder.
bool learner_path_names_korvandis();

// The program's drive followed by "\KORVANDIS\ADMIN".
QString local_admin_folder();

// Sets school_name and province_code from the school record of school_record_folder (its old
// dBASE table converted first) and closes the school file again.
void read_school_name_province();

} // namespace tavro::setup
