#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavro {

// A settings file's lines are short: a school name, a data path, a flag.
constexpr int longest_settings_line = 1024;

// Whether the bytes can be a settings text file of the suite: single-byte text without NUL or
// other control bytes but tab, CR and LF (an old editor's end byte 0x1A at the very end is
// allowed), and no line longer than longest_settings_line. A file saved as UTF-16, random bytes
// or a line of thousands of characters is not one.
bool is_settings_text(const QByteArray& bytes);

// A settings file's bytes for its reader. Nothing for a file that is missing or cannot be read.
// A file that is no settings text is named once a run and left as it is, and nothing of it is
// given, so no value of it is taken or written anywhere.
std::optional<QByteArray> read_settings_file(const QString& path);

// The same for a reader whose program writes the file anew afterwards (QUORIN-LINK's network
// file): an unreadable file is first copied aside, numbered in its folder's "save" folder, and
// the message names the copy; without a copy it names the reason.
std::optional<QByteArray> read_settings_file_keeping_copy(const QString& path);

// "THE SETTINGS FILE '<path>' CANNOT BE READ ..." said once a run for the file.
void report_unreadable_settings_file(const QString& path);

} // namespace tavro
