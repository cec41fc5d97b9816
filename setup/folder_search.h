#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tavro::setup {

// The searches of the data-path window for the suite's data folders on every drive.

// The drives "A:" to "Z:" that exist, in letter order.
QStringList existing_drives();

// The rows the reset looks for, in the order it tries them on each drive.
enum class reset_row { learners, fees, staff, timetable, general };

// A row's folders below a drive: those that must exist, in the order of the tests, and last
// the folder asked about.
std::vector<QString> reset_row_folders(reset_row row);
// The folders the folder search tests for a search category (1 learners and families,
// 2 staff, 3 time-table, 4 fees), the last the one asked about; none for another category.
std::vector<QString> search_category_folders(int category);

// True when every folder exists below the drive.
bool folders_exist_on(const QString& drive, const std::vector<QString>& folders);

// "KORVANDIS\ADMIN  FOLDER FOUND ON  F:<CR>DO YOU WISH TO USE  F:\KORVANDIS\ADMIN  ?" in the
// program's language; the staff row's Afrikaans text has single blanks round its middle piece.
QString found_folder_question(const QString& drive, const QString& folder, bool staff_row = false);
// Asks it, Yes and No with the information icon; True for Yes.
bool ask_found_folder(const QString& drive, const QString& folder, bool staff_row = false);

} // namespace tavro::setup
