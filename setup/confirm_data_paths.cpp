/*
 * Checks and applies what the data-path window shows when OK is clicked. The checks read their
 * argument and change nothing; make_data_folders then works on the disk, and take_shown_paths sets
 * the global paths last. Called in that order, a refused path or a folder that cannot be made
 * leaves the globals as they were.
 */
#include "setup/confirm_data_paths.h"

#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "common/services/window_helpers.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"

namespace tavro::setup {

namespace {

// In F:\KORVANDIS\STAFF\P2024 the fifth character from the end is the P before the year, so the
// path passes. A blank path is bad, as it holds no STAFF.
bool staff_path_bad(const QString& path)
{
    return !path.contains(QStringLiteral("STAFF")) || path.size() < 5 || path[path.size() - 5] != u'P';
}

} // namespace

bad_data_path first_bad_data_path(const shown_data_paths& p)
{
    if (!p.learners.contains(QStringLiteral("ADMIN")))
        return bad_data_path::learners;
    // Learners and staff may not be blank; the other paths tested here may.
    if (!p.fees.isEmpty() && !p.fees.contains(QStringLiteral("FUNDS")))
        return bad_data_path::fees;
    if (staff_path_bad(p.staff))
        return bad_data_path::staff;
    if (!p.media.trimmed().isEmpty() && !p.media.contains(QStringLiteral("MEDIA")))
        return bad_data_path::media;
    if (!p.stock.trimmed().isEmpty() && !p.stock.contains(QStringLiteral("STOCK")))
        return bad_data_path::stock;
    return bad_data_path::none;
}

bool mapping_too_deep(const QString& learner_path)
{
    return !to_upper_text(learner_path).contains(QStringLiteral("KORVANDIS"));
}

QString mapping_too_deep_text()
{
    return QStringLiteral(
        "YOUR NETWORK MAPPING IS ONE LEVEL TOO DEEP!!\r\n\r\n"
        "IN A NETWORK ENVIRONMENT THE 'KORVANDIS' FOLDER WITH ALL ITS SUB FOLDERS (ON THE SERVER)\r\n"
        "MUST BE STORED IN A PARENT FOLDER I.E. 'TAVRO-NIMBA' AND ONLY THIS PARENT FOLDER\r\n"
        "MUST BE SHARED AS DRIVE F:, M: or Z:!!\r\n"
        "THE SYSTEM WILL NOW RECREATE THE MAPPINGS TO THE DEFAULTS...");
}

bool make_data_folders(const shown_data_paths& p)
{
    // The learner and fees folders are not made here. Folders made before a failure stay, and the
    // next try passes over them because they exist.
    for (const QString& folder : {p.staff, p.timetable, p.media, p.stock}) {
        if (folder.trimmed().isEmpty() || folder_exists(folder) || make_folder_path(folder))
            continue;
        message_box(with_folder_failure_reason(in_language(QStringLiteral("DIE GIDS ") + folder +
                                                               QStringLiteral(" KON NIE GESKEP WORD NIE!"),
                                                           QStringLiteral("THE FOLDER ") + folder +
                                                               QStringLiteral(" COULD NOT BE CREATED!")),
                                               folder),
                    dialog_buttons::ok, dialog_icon::critical);
        return false;
    }
    return true;
}

void take_shown_paths(const shown_data_paths& p)
{
    // All six are taken together, blank ones too, so a cleared row clears its global path.
    admin_data_path = p.learners;
    funds_data_path = p.fees;
    staff_data_path = p.staff;
    timetable_data_path = p.timetable;
    media_data_path = p.media;
    stock_data_path = p.stock;
}

} // namespace tavro::setup
