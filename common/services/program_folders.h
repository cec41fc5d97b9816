#pragma once

#include <QString>

namespace tavro {

// The folder below the install root that holds a program, by its file name (letter case
// significant): "TAVRO-RUVAVO" and "TAVRO-BACKUP" themselves, "TAVRO-SETUP" for QUORIN-LINK
// in any case, and any other name with "_" written "-".
QString program_folder_name(const QString& program_name);

// The first step of every run: sets is_ruvavo_program, program_folder, data_drive,
// install_root (the parent of the program's folder, or the drive's "Program Files (x86)" or
// "Program Files" folder when that parent is none of those), program_data_folder and
// program_settings_folder, creating the local settings folders; brings the desktop shortcuts
// into the suite's state, writes the backup path list and the daily version list, and moves
// program_folder to the program's folder below the install root when that exists.
void find_program_folders();

} // namespace tavro
