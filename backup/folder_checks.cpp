/*
 * Decides before a backup or restore whether the folders the user typed can serve, and tells the
 * user in a message box when they cannot. The admin and product checks work on the box text itself
 * and may complete it, so the caller must go on with the changed text. The category check leaves
 * the box alone: it works out the folder names for the chosen years and grades, then looks for
 * them on disk. A true result shows no message; a false one follows a message or a question the
 * user has answered.
 */
#include "backup/folder_checks.h"

#include "backup/backup_run.h"
#include "backup/backup_sources.h"
#include "backup/restore_folders.h"
#include "common/datafiles/write_failures.h"
#include "common/services/general_year_folder.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro::backup {

namespace {

// path: where the folder was looked for.
QString missing_text(const QString& folder, const QString& box, const QString& path)
{
    // The message names the box as the user knows it, in capitals; path only serves to find the
    // reason for the absence.
    const QString upper = to_upper_text(box);
    return with_folder_absence_reason(
        in_language(QStringLiteral("DIE '") + folder + QStringLiteral("'-GIDS BESTAAN NIE OP ") + upper +
                        QStringLiteral(" NIE ..."),
                    QStringLiteral("THE '") + folder + QStringLiteral("' FOLDER DOES NOT EXIST ON ") + upper +
                        QStringLiteral(" ...")),
        path);
}

void show_missing(const QString& folder, const QString& box, const QString& path)
{
    message_box(missing_text(folder, box, path), dialog_buttons::ok, dialog_icon::critical);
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
    // The trimmed text goes back to the caller even when the check fails.
    box = box.trimmed();
    if (box.contains(QStringLiteral("KORVANDIS"), Qt::CaseInsensitive))
        return true;
    // Joined without a separator, so the box is expected to be a drive root with its backslash:
    // "D:\" gives "D:\KORVANDIS\ADMIN".
    const QString completed = box + QStringLiteral("KORVANDIS\\ADMIN");
    if (folder_exists(completed)) {
        box = completed;
        return true;
    }
    show_missing(QStringLiteral("KORVANDIS\\ADMIN"), box, completed);
    return false;
}

bool check_product_folder(QString& box, int category, bool to_box)
{
    box = box.trimmed();
    if (!box.contains(QStringLiteral("KORVANDIS"), Qt::CaseInsensitive)) {
        const QString completed = box + QStringLiteral("KORVANDIS");
        if (!folder_exists(completed)) {
            show_missing(QStringLiteral("KORVANDIS"), box, completed);
            return false;
        }
        // The box keeps this completion even if the product folder check below fails.
        box = completed;
    }
    // From here the box holds KORVANDIS, typed or just added, so the indexOf below cannot give -1.
    // For category 5 and the box "D:\KORVANDIS\OLD", path becomes "D:\KORVANDIS\STAFF".
    const QString name = product_folder_name(category);
    const QString wanted = QStringLiteral("KORVANDIS\\") + name;
    if (box.contains(wanted, Qt::CaseInsensitive))
        return true;
    // The product folder below the data root that the box names.
    const QString path = box.left(box.indexOf(QStringLiteral("KORVANDIS"), 0, Qt::CaseInsensitive)) + wanted;
    // A file at the folder's name: making it cannot be offered.
    if (!to_box || file_holds_folder_name(path)) {
        show_missing(wanted, box, path);
        return false;
    }
    const dialog_answer answer =
        message_box(missing_text(wanted, box, path), dialog_buttons::yes_no, dialog_icon::question,
                    in_language(QStringLiteral("WIL U DIE GIDS NOU SKEP?"),
                                QStringLiteral("DO YOU WISH TO CREATE THE FOLDER NOW?")));
    if (answer == dialog_answer::yes && !create_folder_path(path))
        report_folder_not_created(path);
    return false;
}

bool offer_missing_folder(const QString& folder)
{
    const QString text = in_language(QStringLiteral("GIDS ") + folder + QStringLiteral(" BESTAAN NIE ..."),
                                     QStringLiteral("FOLDER ") + folder + QStringLiteral(" DOES NOT EXIST ..."));
    if (file_holds_folder_name(folder)) {
        message_box(with_folder_absence_reason(text, folder), dialog_buttons::ok, dialog_icon::critical);
        return false;
    }
    // Any answer but Yes, a closed box too, leaves the folder unmade without a further message.
    if (message_box(text + in_language(QStringLiteral(" MOET DIT GESKEP WORD ?"),
                                       QStringLiteral(" MUST IT BE CREATED ?")),
                    dialog_buttons::yes_no, dialog_icon::critical) != dialog_answer::yes)
        return false;
    if (create_folder_path(folder))
        return true;
    report_folder_not_created(folder);
    return false;
}

QStringList category_folder_names(int category, const QStringList& years, const QStringList& grades,
                                  bool restore)
{
    QStringList names;
    // A restore of the other categories gets an empty list, which check_category_folders takes as
    // nothing to look for.
    if (restore && category != learners && category != families && category != learner_photos)
        return names;
    for (const QString& year : years) {
        if (category == learners) {
            // Every year is paired with every grade: 2026 with grades 11 and 12 gives L1126 and
            // L1226. No grades chosen gives no names.
            for (const QString& grade : grades)
                names.append(QStringLiteral("L") + grade + year.right(2));
        } else if (const QString folder = source_sub_folder(category, year);
                   !folder.isEmpty() && !names.contains(folder)) {
            // A category whose folder is the same for several years is listed once, so the message
            // does not repeat it.
            names.append(folder);
        }
    }
    return names;
}

bool check_category_folders(const QString& box, int category, const QStringList& years,
                            const QStringList& grades, bool restore)
{
    const QStringList names = category_folder_names(category, years, grades, restore);
    if (names.isEmpty())
        return true;
    QString folder = box.trimmed();
    // The last part of the path is compared below, so closing backslashes must go; a drive root
    // keeps its own, as "D:" alone would not name the root.
    while (folder.endsWith(u'\\') && !is_drive_root(folder))
        folder.chop(1);
    const QString own_name = suite_file_name(folder);
    // Passes before any look on disk, since a restore may be the first to bring a grade folder
    // here.
    if (restore && own_name.compare(QStringLiteral("ADMIN"), Qt::CaseInsensitive) == 0)
        return true;
    if (category == learner_photos && own_name.compare(QStringLiteral("FOTOS"), Qt::CaseInsensitive) == 0)
        return true;
    // A restore may fill a folder of the user's (a weekday folder, a new disk); the data root
    // itself, or a data folder, would only get a second copy beside the live one.
    const bool data_root = own_name.compare(QStringLiteral("KORVANDIS"), Qt::CaseInsensitive) == 0 ||
                           folder_exists(join_suite_path(folder, QStringLiteral("ADMIN")));
    // A data root, or a folder inside a data folder, is not refused yet: it goes on to the search
    // below and passes if it holds one of the names.
    if (restore && !data_root && data_folder_holding(folder).isEmpty())
        return true;
    QStringList places = {folder};
    // The run offers to cut a deeper staff path back to its STAFF folder.
    if (category == staff && !restore) {
        const QString name = QStringLiteral("STAFF");
        // The first match counts, at any depth: in "D:\KORVANDIS\STAFF\2026" it is at 13, and the
        // first 18 characters give "D:\KORVANDIS\STAFF".
        const qsizetype at = folder.indexOf(name, 0, Qt::CaseInsensitive);
        if (at >= 0)
            places.append(folder.left(at + name.size()));
    }
    // One folder found in either place is enough. With L1126 there and L1226 missing the check
    // passes, so a true result does not promise that all the chosen folders exist.
    for (const QString& place : places) {
        for (const QString& name : names) {
            if (folder_exists(join_suite_path(place, name)))
                return true;
        }
    }
    const QString upper = to_upper_text(folder);
    const QString quoted = u'\'' + names.join(QStringLiteral("', '")) + u'\'';
    // A single name gets the reason for its absence as well; with several there is no one path to
    // explain, so they are only listed.
    const QString text =
        names.size() == 1
            ? missing_text(names.first(), folder, join_suite_path(folder, names.first()))
            : in_language(QStringLiteral("DIE GIDSE ") + quoted + QStringLiteral(" BESTAAN NIE OP ") + upper +
                              QStringLiteral(" NIE ..."),
                          QStringLiteral("THE FOLDERS ") + quoted + QStringLiteral(" DO NOT EXIST ON ") +
                              upper + QStringLiteral(" ..."));
    message_box(text, dialog_buttons::ok, dialog_icon::critical);
    return false;
}

bool check_to_outside_data_folders(const QString& box)
{
    // An empty result means that no data folder holds the box; otherwise it is the folder the
    // message names.
    const QString data_folder = data_folder_holding(box.trimmed());
    if (data_folder.isEmpty())
        return true;
    message_box(in_language(QStringLiteral("DIE NA-GIDS MAG NIE IN DIE DATAGIDS ") + data_folder +
                                QStringLiteral(" Lê NIE ..."),
                            QStringLiteral("THE TO FOLDER MAY NOT LIE IN THE DATA FOLDER ") + data_folder +
                                QStringLiteral(" ...")),
                dialog_buttons::ok, dialog_icon::critical);
    return false;
}

} // namespace tavro::backup
