/*
 * Finds the drive a path lies on and ends the program with a message when that drive does not
 * exist.
 */
#include "common/datafiles/drive_check.h"

#include "common/services/data_paths.h"
#include "common/services/globals.h"
#include "platform/dialogs.h"
#include "platform/program_runner.h"
#include "platform/suite_path.h"

namespace tavro {

QString drive_of_path(const QString& path)
{
    const QString drive = drive_part(path.trimmed());
    return drive.isEmpty() ? QStringLiteral("C:") : drive;
}

void require_drive(const QString& path)
{
    const QString drive = drive_of_path(path);
    // Set before the test, so data_drive names the drive even when it is missing.
    data_drive = drive;
    if (drive_exists(drive))
        return;
    message_box(not_available_text(missing_place::network_drive, drive), dialog_buttons::ok,
                dialog_icon::critical);
    end_program(0);
}

} // namespace tavro
