#pragma once

#include <QString>

namespace tavro {

// Writes "Version_Numbers.txt" in the local settings folder, at most once a day (the date
// marker "Version_Numbers.dte" holds the day it was last written): one line for each of the
// suite's programs installed below the install root, its path in upper case and its version.
void write_version_list();

// Brings the settings files of each installed program folder into the local settings folder
// and, when TAVRO-BACKUP is installed, writes its path list "TAVRO-BACKUP\path_names.txt"
// from the data paths as they are now.
void write_backup_path_list();

// Copies the text and network files of the program folder `folder_name` below the install
// root into the folder of that name in the local settings folder, unless that folder exists
// already. Empty text stands for the set-up program's folder, whose files go into the local
// settings folder itself, each only when it is missing there.
void copy_setup_files(const QString& folder_name);

// Does nothing (the administration menu's version label).
void no_operation();

} // namespace tavro
