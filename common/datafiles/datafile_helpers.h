#pragma once

// File steps shared by the upgrades, repairs and housekeeping routines of this folder.

#include <QByteArray>
#include <QString>

namespace tavro {

// What a file's length says of its record layout.
enum class found_layout {
    absent,
    current, // empty, or whole records of the new length only
    old,     // whole records of the old length
    unknown  // whole records of neither
};
found_layout layout_of(const QString& path, int old_length, int new_length);

// Tells the user that a file is in no known layout and is left as it is.
void report_unknown_layout(const QString& path, int old_length, int new_length);

// Writes an empty file when none exists: a kept-copy name that says the file beside it is in
// the current layout.
void mark_current_layout(const QString& kept_path);

// <folder>\save, created when missing.
QString save_folder_of(const QString& folder);
// Copies <folder>\<name> into <folder>\save, overwriting; False when it could not.
bool copy_to_save_folder(const QString& folder, const QString& name);
// Copies <folder>\<name> into the save folder, then deletes it.
bool move_to_save_folder(const QString& folder, const QString& name);

// One line holding today's date as #yyyy-mm-dd#.
bool write_date_marker(const QString& path);

} // namespace tavro
