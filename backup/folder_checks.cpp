#include "backup/folder_checks.h"

#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"

namespace tavro::backup {

namespace {

QString missing_text(const QString& folder, const QString& box)
{
    const QString upper = to_upper_text(box);
    return in_language(QStringLiteral("DIE '") + folder + QStringLiteral("'-GIDS BESTAAN NIE OP ") + upper +
                           QStringLiteral(" NIE ..."),
                       QStringLiteral("THE '") + folder + QStringLiteral("' FOLDER DOES NOT EXIST ON ") +
                           upper + QStringLiteral(" ..."));
}

void show_missing(const QString& folder, const QString& box)
{
    message_box(missing_text(folder, box), dialog_buttons::ok, dialog_icon::critical);
}

} // namespace

QString product_folder_name(int category)
{
    switch (category) {
    case 4:
        return QStringLiteral("STOCK");
    case 5:
        return QStringLiteral("STAFF");
    case 6:
        return QStringLiteral("HBOOKS");
    case 7:
        return QStringLiteral("ROSTER");
    case 8:
        return QStringLiteral("MEDIA");
    default:
        return QString();
    }
}

bool check_admin_folder(QString& box)
{
    box = box.trimmed();
    if (box.contains(QStringLiteral("KORVANDIS"), Qt::CaseInsensitive))
        return true;
    const QString completed = box + QStringLiteral("KORVANDIS\\ADMIN");
    if (folder_exists(completed)) {
        box = completed;
        return true;
    }
    show_missing(QStringLiteral("KORVANDIS\\ADMIN"), box);
    return false;
}

bool check_product_folder(QString& box, int category, bool to_box)
{
    box = box.trimmed();
    if (!box.contains(QStringLiteral("KORVANDIS"), Qt::CaseInsensitive)) {
        const QString completed = box + QStringLiteral("KORVANDIS");
        if (!folder_exists(completed)) {
            show_missing(QStringLiteral("KORVANDIS"), box);
            return false;
        }
        box = completed;
    }
    const QString name = product_folder_name(category);
    const QString wanted = QStringLiteral("KORVANDIS\\") + name;
    if (box.contains(wanted, Qt::CaseInsensitive))
        return true;
    if (!to_box) {
        show_missing(wanted, box);
        return false;
    }
    const dialog_answer answer =
        message_box(missing_text(wanted, box), dialog_buttons::yes_no, dialog_icon::question,
                    in_language(QStringLiteral("WIL U DIE GIDS NOU SKEP?"),
                                QStringLiteral("DO YOU WISH TO CREATE THE FOLDER NOW?")));
    if (answer == dialog_answer::yes) {
        // The product folder below the data root that the box names.
        const qsizetype at = box.indexOf(QStringLiteral("KORVANDIS"), 0, Qt::CaseInsensitive);
        create_folder_path(box.left(at) + wanted);
    }
    return false;
}

} // namespace tavro::backup
