#pragma once

#include <QString>
#include <QStringList>

namespace tavro {

// What the programs share with the data-path set-up program QUORIN-LINK.

// The network file "network.dta" in the local settings folder.
QString network_file();
// Writes the network file as QUORIN-LINK stores the chosen paths: the eight paths (admin,
// funds, stock, staff, text books, time-table, media, budget) one a line, each in double
// quotes, CR LF after each. False when it could not be written.
bool write_quoted_network_file(const QStringList& paths);

// QUORIN-LINK's program file below the install root.
QString data_path_tool_program();

// The data-path lock file "networklock.txt" in the local settings folder: one line, True or
// False.
QString path_lock_file();
// Creates the lock file holding False when it is missing; failures are ignored.
void make_path_lock_file();

} // namespace tavro
