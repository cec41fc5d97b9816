#pragma once

#include <QString>

namespace tavro {

// The shared file dialog. The caller sets these before file_dialog and reads them after it.
extern QString file_dialog_title;
extern QString file_dialog_folder;    // start folder before; the chosen file's folder after
extern bool file_dialog_open;         // True: the Open dialog; False: the Save dialog
extern QString file_dialog_file_name; // proposed name before; chosen name without folder after
extern QString file_dialog_filter;    // "Description|*.ext|..." pairs; blank for none
extern bool file_dialog_cancelled;

// Shows the Open or Save dialog and leaves the choice in the globals above. The dialog is
// shared: a start folder or filter that a call does not set stays as an earlier call left it.
void file_dialog();
// Forgets the start folder and filter that earlier calls left (tests).
void reset_file_dialog();

// The folder browser: the chosen folder without a trailing "\" (a drive root comes back as
// "C:"), or empty text on Cancel. A default folder that is not empty is preselected.
QString pick_folder(const QString& default_folder, const QString& title);

} // namespace tavro
