#pragma once

// File steps shared by the upgrades, repairs and housekeeping routines of this folder.

#include "common/datafiles/layout_checks.h"

#include <QByteArray>
#include <QString>

namespace tavro {

// <folder>\save, created when missing.
QString save_folder_of(const QString& folder);
// Copies <folder>\<name> into <folder>\save under its own name, or, when an earlier copy has
// it, under the next free number (<name>.1.<ext>, then .2, ...); False when it could not. An empty file is
// not copied (True).
bool copy_to_save_folder(const QString& folder, const QString& name);
// Copies <folder>\<name> into the save folder, then deletes it.
bool move_to_save_folder(const QString& folder, const QString& name);

// One line holding today's date as #yyyy-mm-dd#.
bool write_date_marker(const QString& path);

} // namespace tavro
