/*
 * Looks for the suite's data folders on each existing drive and asks whether a found one is to be
 * used. A row or category gives a list of folders, folders_exist_on tests the whole list on one
 * drive, and the last entry goes into the question. The caller walks the drives and stores the
 * answer.
 */
#include "setup/folder_search.h"

#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro::setup {

namespace {

QString year_now()
{
    return QString::number(today().year());
}

} // namespace

QStringList existing_drives()
{
    QStringList drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString drive = QChar(letter) + QStringLiteral(":");
        if (drive_exists(drive))
            drives.append(drive);
    }
    return drives;
}

std::vector<QString> reset_row_folders(reset_row row)
{
    const QString korvandis = QStringLiteral("\\KORVANDIS");
    switch (row) {
    case reset_row::learners:
        return {korvandis, korvandis + QStringLiteral("\\ADMIN")};
    case reset_row::fees:
        // The reset wants the year's folder below FUNDS, such as \KORVANDIS\FUNDS\2024, while
        // search category 4 stops at FUNDS itself.
        return {korvandis, korvandis + QStringLiteral("\\FUNDS\\") + year_now()};
    case reset_row::staff:
        return {korvandis, korvandis + QStringLiteral("\\STAFF"),
                korvandis + QStringLiteral("\\STAFF\\P") + year_now()};
    case reset_row::timetable:
        // The reset has always looked for ROSTR here, where the pickers use ROSTER.
        return {korvandis, korvandis + QStringLiteral("\\ROSTR"),
                korvandis + QStringLiteral("\\ROSTR\\R") + year_now()};
    // Leaves the switch for the return below it, which serves the general row.
    case reset_row::general:
        break;
    }
    return {korvandis, korvandis + QStringLiteral("\\GENERAL"),
            korvandis + QStringLiteral("\\GENERAL\\G") + year_now()};
}

std::vector<QString> search_category_folders(int category)
{
    const QString korvandis = QStringLiteral("\\KORVANDIS");
    switch (category) {
    case 1:
        return {korvandis, korvandis + QStringLiteral("\\ADMIN")};
    case 2:
        return {korvandis, korvandis + QStringLiteral("\\STAFF"),
                korvandis + QStringLiteral("\\STAFF\\P") + year_now()};
    case 3:
        return {korvandis, korvandis + QStringLiteral("\\ROSTER"),
                korvandis + QStringLiteral("\\ROSTER\\R") + year_now()};
    case 4:
        return {korvandis, korvandis + QStringLiteral("\\FUNDS")};
    default:
        return {};
    }
}

// An empty list gives False, so an unknown category matches no drive. Callers rely on this when
// they take the last folder of the list after the test.
bool folders_exist_on(const QString& drive, const std::vector<QString>& folders)
{
    for (const QString& folder : folders) {
        if (!folder_exists(drive + folder))
            return false;
    }
    return !folders.empty();
}

QString found_folder_question(const QString& drive, const QString& folder, bool staff_row)
{
    // Drops the leading backslash for display: \KORVANDIS\ADMIN is shown as KORVANDIS\ADMIN. The
    // folder must therefore start with one, which the drive in front of it needs as well.
    const QString shown = folder.mid(1);
    if (ui_language_afrikaans) {
        const QString middle =
            staff_row ? QStringLiteral(" GIDS BESTAAN OP ") : QStringLiteral("  GIDS BESTAAN OP  ");
        return shown + middle + drive + u'\r' + QStringLiteral("WIL U  ") + drive + folder +
               QStringLiteral("  GEBRUIK?");
    }
    return shown + QStringLiteral("  FOLDER FOUND ON  ") + drive + u'\r' +
           QStringLiteral("DO YOU WISH TO USE  ") + drive + folder + QStringLiteral("  ?");
}

bool ask_found_folder(const QString& drive, const QString& folder, bool staff_row)
{
    return message_box(found_folder_question(drive, folder, staff_row), dialog_buttons::yes_no,
                       dialog_icon::information) == dialog_answer::yes;
}

} // namespace tavro::setup
