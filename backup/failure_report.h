#pragma once

#include <QString>

#include <system_error>

namespace tavro::backup {

// The reason of a system error in the program's language: the common ones (in use, no
// permission, a read-only disk, a full disk, not found, a name too long, a folder not empty) in
// words, any other by its number with the system's own words in brackets.
QString system_reason(int error);
QString system_reason(const std::error_code& error);

// The file that holds the whole account of every failure of a backup or a restore:
// backup_log.txt in the program's settings folder.
QString zip_log_file();
// Adds a failure to the log under its heading; the log's suite path, or empty text when it could
// not be written.
QString write_backup_log(const QString& heading, QString lines);
// The line that names the log at the end of a failure message ("FULL LOG: ..."), preceded by a
// line break; empty text for no log.
QString log_line(const QString& log_file);

} // namespace tavro::backup
