#pragma once

#include <QString>

namespace tavro {

// The drive of a path: drive letter and colon or "\\server\share"; "C:" for a path without.
QString drive_of_path(const QString& path);
// Sets data_drive to the path's drive; when that drive does not exist, shows the network
// drive message and ends the program.
void require_drive(const QString& path);

} // namespace tavro
