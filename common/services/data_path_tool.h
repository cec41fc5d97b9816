#pragma once

#include "common/services/data_paths.h"

#include <QString>
#include <QStringList>

namespace tavro {

// What the programs share with the data-path set-up program QUORIN-LINK.

// The network file "network.dta" in the local settings folder.
QString network_file();
// The first lines of a text of paths, at most max_lines, that are whole as the programs write
// them: ended by CR LF, a path in double quotes or bare (without a comma), of printable
// single-byte text no longer than a path Windows takes.
QByteArray whole_path_lines(const QByteArray& bytes, int max_lines);
// whole_path_lines of a network file (at most eight): the only lines read as data paths.
QByteArray whole_network_lines(const QByteArray& bytes);
// Eight such lines and nothing else: the only network file that is copied over another, or
// recorded in briskel.dta.
bool is_whole_network_file(const QByteArray& bytes);
// Writes the network file as QUORIN-LINK stores the chosen paths: the eight paths (admin,
// funds, stock, staff, text books, time-table, media, budget) one a line, each in double
// quotes, CR LF after each. False when it could not be written.
bool write_quoted_network_file(const QStringList& paths);

// QUORIN-LINK's program file below the install root.
QString data_path_tool_program();
// The backup program's file: install_root\TAVRO-BACKUP\TAVRO-BACKUP.EXE.
QString backup_program();

// True when a suite program file is installed: the file itself, or the executable "X" that
// stands for the program file "X.EXE".
bool suite_program_installed(const QString& program_file);
bool data_path_tool_installed();

// Starts QUORIN-LINK and reads the data paths again (find_data_folders), giving True; or,
// when it is not installed or does not start, tells the user to install the suite's updates
// and gives False.
bool start_data_path_tool(data_folders_mode mode = data_folders_mode::suite);
// Starts QUORIN-LINK without reading the paths again: True when it started; otherwise the
// user has been told to install the updates.
bool launch_data_path_tool();
// "PLEASE LOAD AND INSTALL THE LATEST COPY OF TAVRO-UPDATES FROM <address>!", in the
// program's language; without the maker's web address the " FROM" phrase is left out.
QString updates_install_text();
// "PLEASE LOAD AND INSTALL BRISKEL FROM <address>!", likewise.
QString briskel_install_text();

// The data-path lock file "networklock.txt" in the local settings folder: one line, True or
// False.
QString path_lock_file();
// Creates the lock file holding False when it is missing and program_data_folder is set;
// failures are ignored.
void make_path_lock_file();

} // namespace tavro
