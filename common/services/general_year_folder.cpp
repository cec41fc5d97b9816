#include "common/services/general_year_folder.h"

#include "common/datafiles/school_record.h"
#include "common/datafiles/write_failures.h"
#include "common/services/data_paths.h"
#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "platform/dialogs.h"
#include "platform/folder_in_making.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

namespace tavro {

namespace {

const QString school_file = QStringLiteral("skl_dta_random.txt");
const QString school_table = QStringLiteral("skl_dta.dbf");

// Named as the user knows it: the file of the folder copied, not of the work folder.
QString as_copied_from(const QString& failed, const QString& work_folder, const QString& copied_from)
{
    if (failed.startsWith(work_folder, Qt::CaseInsensitive))
        return copied_from + failed.mid(work_folder.size());
    return failed;
}

// What the year before's folder lends the new one: all but its locks, the school record last.
bool complete_general_folder(const QString& folder, const QString& year_before)
{
    QString failed;
    if (complete_folder(year_before, folder, &failed, {lock_file_name()}, {school_file}))
        return true;
    // What did go in stays: it is the year before's, and the next try adds the rest.
    message_box(with_write_failure_reason(in_language(
                    QStringLiteral("DIE GIDS ") + folder + QStringLiteral(" IS NIE VOLLEDIG NIE: ") + failed +
                        QStringLiteral(" KON NIE DAARIN GEKOPIEER WORD NIE."),
                    QStringLiteral("THE FOLDER ") + folder + QStringLiteral(" IS NOT COMPLETE: ") + failed +
                        QStringLiteral(" COULD NOT BE COPIED INTO IT."))),
                dialog_buttons::ok, dialog_icon::critical);
    return false;
}

bool lends_school_record(const QString& folder, const QString& year_before)
{
    return year_before.compare(folder, Qt::CaseInsensitive) != 0 && holds_school_record(year_before);
}

bool make_copied_folder(const QString& folder, const QString& year_before)
{
    folder_in_making making(folder);
    if (!making.begin()) {
        report_folder_not_created(folder);
        return false;
    }
    QString failed;
    if (!copy_folder_contents(year_before, making.work_folder(), &failed, {lock_file_name()})) {
        report_folder_not_made(folder, as_copied_from(failed, making.work_folder(), year_before));
        return false;
    }
    if (!making.make()) {
        report_folder_not_created(folder);
        return false;
    }
    // Another workstation's folder stands: whole, unless a program that makes it empty came first.
    if (making.made_elsewhere() && !holds_school_record(folder))
        return complete_general_folder(folder, year_before);
    return true;
}

} // namespace

bool holds_school_record(const QString& folder)
{
    return file_length(join_suite_path(folder, school_file)) >= qint64(sizeof(school_record)) ||
           file_exists(join_suite_path(folder, school_table));
}

bool make_general_folder(const QString& folder, const QString& year_before)
{
    if (folder_exists(folder)) {
        clear_dead_work_folders(folder);
        if (holds_school_record(folder) || !lends_school_record(folder, year_before))
            return true;
        return complete_general_folder(folder, year_before);
    }
    if (file_in_the_way(folder))
        return false;
    if (year_before.compare(folder, Qt::CaseInsensitive) == 0 || !folder_exists(year_before))
        return make_folder(folder);
    return make_copied_folder(folder, year_before);
}

bool make_general_folder_of_year(const QString& admin_path, const QString& year)
{
    const QString folder = general_folder_of(admin_path, year);
    const double number = leading_number(year);
    // A year that names no year before (0, for a year box left empty) has nothing to carry.
    if (number < 1000)
        return make_folder(folder);
    return make_general_folder(folder, general_folder_of(admin_path, QString::number(qint64(number) - 1)));
}

bool make_folder(const QString& folder)
{
    if (folder_exists(folder))
        return true;
    if (file_in_the_way(folder))
        return false;
    if (create_folder_path(folder))
        return true;
    report_folder_not_created(folder);
    return false;
}

bool file_in_the_way(const QString& folder)
{
    const QString file = file_on_folder_path(folder);
    if (file.isEmpty())
        return false;
    // A file at a parent's name is named: the folder's own name would send the user elsewhere.
    const bool own_name = file.compare(absolute_suite_path(folder), Qt::CaseInsensitive) == 0;
    message_box(in_language(QStringLiteral("DIE GIDS ") + folder +
                                QStringLiteral(" KAN NIE GESKEP WORD NIE: ") +
                                (own_name ? QStringLiteral("'N LÊER MET DIESELFDE NAAM STAAN IN DIE PAD.")
                                          : QStringLiteral("DIE LÊER ") + file +
                                                QStringLiteral(" STAAN WAAR SY PAD 'N GIDS NODIG HET.")) +
                                QStringLiteral("\r\n\r\nSKUIF OF HERNOEM EERS DIE LÊER."),
                            QStringLiteral("THE FOLDER ") + folder + QStringLiteral(" CANNOT BE CREATED: ") +
                                (own_name ? QStringLiteral("A FILE OF THAT NAME IS IN THE WAY.")
                                          : QStringLiteral("THE FILE ") + file +
                                                QStringLiteral(" STANDS WHERE ITS PATH NEEDS A FOLDER.")) +
                                QStringLiteral("\r\n\r\nMOVE OR RENAME THE FILE FIRST.")),
                dialog_buttons::ok, dialog_icon::critical);
    return true;
}

void report_folder_not_created(const QString& folder)
{
    message_box(
        with_folder_failure_reason(
            in_language(QStringLiteral("DIE GIDS ") + folder + QStringLiteral(" KON NIE GESKEP WORD NIE!"),
                        QStringLiteral("THE FOLDER ") + folder + QStringLiteral(" COULD NOT BE CREATED!")),
            folder),
        dialog_buttons::ok, dialog_icon::critical);
}

void report_folder_not_made(const QString& folder, const QString& failed)
{
    // What was copied into the folder's work folder went with it: the folder is not there.
    message_box(with_write_failure_reason(in_language(
                    QStringLiteral("DIE GIDS ") + folder + QStringLiteral(" IS NIE GESKEP NIE: ") + failed +
                        QStringLiteral(" KON NIE DAARIN GEKOPIEER WORD NIE."),
                    QStringLiteral("THE FOLDER ") + folder + QStringLiteral(" WAS NOT CREATED: ") + failed +
                        QStringLiteral(" COULD NOT BE COPIED INTO IT."))),
                dialog_buttons::ok, dialog_icon::critical);
}

} // namespace tavro
