#include "common/services/general_year_folder.h"

#include "common/datafiles/school_record_check.h"
#include "common/datafiles/write_failures.h"
#include "common/services/data_paths.h"
#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "common/services/school_record_mend.h"
#include "platform/dialogs.h"
#include "platform/folder_in_making.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QRegularExpression>

namespace tavro {

namespace {

const QString school_file = QStringLiteral("skl_dta_random.txt");
const QString school_table = QStringLiteral("skl_dta.dbf");

struct making_outcome {
    QString folder;
    bool made = false;
};

making_outcome& last_making()
{
    static making_outcome last;
    return last;
}

bool remember(const QString& folder, bool made)
{
    last_making() = {folder, made};
    return made;
}

// Named as the user knows it: the file of the folder copied, not of the work folder.
QString as_copied_from(const QString& failed, const QString& work_folder, const QString& copied_from)
{
    if (failed.startsWith(work_folder, Qt::CaseInsensitive))
        return copied_from + failed.mid(work_folder.size());
    return failed;
}

// The year's files of fixed records a made folder holds: the settings and codes the programs keep
// there, which no cleaning deletes. One the year has emptied is its own: only a missing one says
// the folder was never made whole.
bool lacks_year_files(const QString& folder, const QString& source)
{
    for (const QString& name : list_files(source, QStringLiteral("*_random.txt"))) {
        if (name.compare(school_file, Qt::CaseInsensitive) != 0 &&
            file_length(join_suite_path(source, name)) > 0 && !file_exists(join_suite_path(folder, name)))
            return true;
    }
    return false;
}

// What the year before's folder lends the new one: all but its locks, the school record last.
bool complete_general_folder(const QString& folder, const QString& year_before)
{
    QString failed;
    if (complete_folder(year_before, folder, &failed, {lock_file_name(), restore_claim_file_name()}, {school_file}))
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

// A folder that stands: made, or completed from the year it is made from and its school file
// mended; a school file that is sound is never touched.
bool finish_general_folder(const QString& folder, const QString& source)
{
    if (year_folder_made(folder, source))
        return true;
    if (!source.isEmpty() && !complete_general_folder(folder, source))
        return false;
    mend_school_record(folder, source);
    return true;
}

bool make_copied_folder(const QString& folder, const QString& year_before)
{
    folder_in_making making(folder);
    if (!making.begin()) {
        report_folder_not_created(folder);
        return false;
    }
    QString failed;
    if (!copy_folder_contents(year_before, making.work_folder(), &failed, {lock_file_name(), restore_claim_file_name()})) {
        report_folder_not_made(folder, as_copied_from(failed, making.work_folder(), year_before));
        return false;
    }
    if (!making.make()) {
        report_folder_not_created(folder);
        return false;
    }
    // Another workstation's folder stands: whole, unless a program that makes it empty came first.
    if (making.made_elsewhere())
        return finish_general_folder(folder, year_before);
    return true;
}

} // namespace

std::optional<int> newest_year_back_from(int from, const std::function<QString(int year)>& folder_of,
                                         const std::function<bool(const QString& folder)>& test)
{
    for (int year = from; year >= from - years_looked_back && year > 0; --year) {
        if (test(folder_of(year)))
            return year;
    }
    return std::nullopt;
}

int year_of_general_folder(const QString& folder)
{
    static const QRegularExpression year_folder(QStringLiteral("^G(\\d{4})$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QStringList parts = folder.split(u'\\');
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        if (const auto m = year_folder.match(parts[i]); m.hasMatch())
            return m.captured(1).toInt();
    }
    return 0;
}

QString general_folder_beside(const QString& folder, int year)
{
    static const QRegularExpression year_folder(QStringLiteral("^G\\d{4}$"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList parts = folder.split(u'\\');
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        if (year_folder.match(parts[i]).hasMatch()) {
            parts[i] = parts[i].left(1) + QString::number(year);
            return parts.join(u'\\');
        }
    }
    return QString();
}

bool holds_school_record(const QString& folder)
{
    const school_file_state state = read_school_file_of(folder).state;
    return state == school_file_state::sound ||
           (state == school_file_state::missing && file_exists(join_suite_path(folder, school_table)));
}

QString whole_year_folder_before(const QString& folder)
{
    const int year = year_of_general_folder(folder);
    if (year <= 0)
        return QString();
    const auto found = newest_year_back_from(
        year - 1, [&](int y) { return general_folder_beside(folder, y); }, holds_school_record);
    return found ? general_folder_beside(folder, *found) : QString();
}

QString grade_folder_before(const QString& prefix, int year)
{
    const auto folder_of = [&](int y) {
        return prefix + QStringLiteral("%1").arg(((y % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
    };
    const auto found =
        newest_year_back_from(year - 1, folder_of, [](const QString& f) { return folder_exists(f); });
    return found ? folder_of(*found) : QString();
}

bool year_folder_made(const QString& folder, const QString& source)
{
    return holds_school_record(folder) && (source.isEmpty() || !lacks_year_files(folder, source));
}

bool make_general_folder(const QString& folder)
{
    const QString source = whole_year_folder_before(folder);
    if (folder_exists(folder)) {
        clear_dead_work_folders(folder);
        return remember(folder, finish_general_folder(folder, source));
    }
    if (file_in_the_way(folder))
        return remember(folder, false);
    if (source.isEmpty())
        return remember(folder, make_folder(folder));
    return remember(folder, make_copied_folder(folder, source));
}

bool make_general_folder_of_year(const QString& admin_path, const QString& year)
{
    const QString folder = general_folder_of(admin_path, year);
    // A year that names no year before (0, for a year box left empty) has nothing to carry.
    if (year_of_general_folder(folder) < 1000)
        return remember(folder, make_folder(folder));
    return make_general_folder(folder);
}

std::optional<bool> last_making_of(const QString& folder)
{
    if (last_making().folder.isEmpty() || last_making().folder.compare(folder, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return last_making().made;
}

void forget_last_making()
{
    last_making() = {};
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
