#pragma once

#include <QString>

#include <functional>

namespace tavro {

class data_control;

// Opens <folder>\<table>.dbf on a window's data control, with the suite's policy for its
// tables: the drive must exist (else the program ends after the network-drive message), a
// missing folder is created, a missing table is restored from its template in the program
// folder, the older learner tables are combined into ppl_cmp.dbf the first time it is asked
// for, and every table error is answered with a repair or a message.
//
// A control named "ppl_dta" opened without a table name opens the learner table ppl_cmp.dbf
// and keeps the caption "ppl_cmp". The learner table is opened exclusively when its folder lies
// directly below C:\KORVANDIS\ADMIN or C:\TAVRONIMBA\KORVANDIS\ADMIN; `exclusive` then turns
// True in the caller's variable. A folder without any "\" gets one appended in the caller's
// variable.
//
// True when the table is open on the control, the first row current; with `require_records`
// an empty table gives False. A damaged table is replaced by its template after its files are
// copied to <admin_data_path>\temp, at most once a call, and the user is told.
bool open_table_on_data_control(QString& folder, data_control& control, bool require_records,
                                const QString& table_name, bool& exclusive);
// The same for callers that keep neither the folder nor the exclusive flag.
bool open_table_on_data_control(const QString& folder, data_control& control, bool require_records,
                                const QString& table_name = QString(), bool exclusive = false);

// After the in-use and corrupt messages the window loaded last (the one that asked for the
// table) is unloaded, and the program ends when it was the only window. Each program installs
// what does that (install_window_list); without a handler the program ends.
void set_table_close_out(std::function<void()> handler);
// How many close-outs have run in this program: a walk over several tables that sees it change
// knows that its window is gone (unread_tables).
int table_close_outs();

} // namespace tavro
