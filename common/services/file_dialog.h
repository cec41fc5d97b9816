#pragma once

#include "common/services/globals.h" // the file_dialog_* globals

#include <QString>

namespace tavro {

// Shows the Open or Save dialog and leaves the choice in the file_dialog_* globals, which the
// caller sets before. The dialog is shared: a start folder or filter that a call does not set
// stays as an earlier call left it.
void file_dialog();
// Forgets the start folder and filter that earlier calls left (tests).
void reset_file_dialog();

// The folder browser: the chosen folder without a trailing "\" (a drive root comes back as
// "C:"), or empty text on Cancel. A default folder that is not empty is preselected.
QString pick_folder(const QString& default_folder, const QString& title);

} // namespace tavro
