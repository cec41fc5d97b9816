#include "ruvavo/learner_browser/grade_year_folder.h"

#include "common/datafiles/write_failures.h"
#include "common/services/data_paths.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QRegularExpression>

namespace tavro {

namespace {

QString last_two(const QString& text)
{
    return text.right(2);
}

QString year_before()
{
    return QString::number(working_year_number() - 1);
}

bool ask_create_grade()
{
    const QString grade_year = working_grade + u'/' + working_year;
    const QString text =
        in_language(QStringLiteral("GRAAD ") + grade_year +
                        QStringLiteral(" BESTAAN NIE !\r\n\r\nMOET DIE GRAAD GESKEP WORD?"),
                    QStringLiteral("GRADE ") + grade_year +
                        QStringLiteral(" DOES NOT EXIST !\r\n\r\nMUST THE GRADE BE CREATED?"));
    return message_box(text, dialog_buttons::yes_no, dialog_icon::critical) == dialog_answer::yes;
}

// The grade's data files of fixed records that are settings, not learners' records: the
// marks settings (pi*, but for the kept copy of the learners' positions of the older layout),
// the rt table, the level table, the class and guardian-post codes and the code tables.
bool is_settings_data_file(const QString& name)
{
    static const QStringList settings = {QStringLiteral("psmb_random.txt"), QStringLiteral("kls_dta_random.txt"),
                                         QStringLiteral("v_p_dta_random.txt"), QStringLiteral("lhp_kde_random.txt"),
                                         QStringLiteral("kpk_random.txt")};
    if (name.startsWith(QStringLiteral("pig"), Qt::CaseInsensitive))
        return false;
    return name.startsWith(QStringLiteral("pi"), Qt::CaseInsensitive) ||
           name.startsWith(QStringLiteral("rt"), Qt::CaseInsensitive) || settings.contains(name, Qt::CaseInsensitive);
}

// The flag and settings texts carry into the new year; the folder's other data files of fixed
// records ("*_random.txt") hold the year's learners' records (attendance, marks, subject
// allocations, promotion, positions, history, behaviour, learner codes and the like) and
// stay with their year.
bool carries_into_new_year(const QString& name)
{
    return !name.endsWith(QStringLiteral("_random.txt"), Qt::CaseInsensitive) || is_settings_data_file(name);
}

// The grade's settings files of the year before: cycle definitions, rating scale, subjects
// and mark settings (pi*), its rt table, its flag and settings texts and the files named
// after the grade.
bool copy_grade_settings(const QString& from)
{
    if (!folder_exists(from))
        return true;
    // "pi*.*" and "rt*.*" also match names without a dot, as they do on Windows.
    const QStringList patterns = {QStringLiteral("pi*"), QStringLiteral("rt*"), QStringLiteral("*.txt"),
                                  QStringLiteral("*.") + working_grade};
    for (const QString& pattern : patterns) {
        for (const QString& name : list_files(from, pattern)) {
            if (!carries_into_new_year(name))
                continue;
            const QString target = join_suite_path(grade_year_path, name);
            if (!copy_file(join_suite_path(from, name), target)) {
                report_not_copied(target);
                return false;
            }
        }
    }
    return true;
}

// A new general folder starts as a copy of the one it follows, when that one is there, without
// its lock file: the locks of the year before are no locks of the new year.
bool make_general_folder(const QString& folder, const QString& copied_from)
{
    if (!make_folder(folder))
        return false;
    if (copied_from.compare(folder, Qt::CaseInsensitive) == 0 || !folder_exists(copied_from))
        return true;
    QString failed;
    if (copy_folder_contents(copied_from, folder, &failed, {lock_file_name()}))
        return true;
    report_not_copied(failed);
    return false;
}

} // namespace

bool is_plain_grade_name(const QString& grade)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    return plain.match(grade).hasMatch();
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
    if (!file_exists(folder))
        return false;
    message_box(in_language(QStringLiteral("DIE GIDS ") + folder +
                                QStringLiteral(" KAN NIE GESKEP WORD NIE: 'N LÊER MET DIESELFDE NAAM STAAN IN "
                                               "DIE PAD.\r\n\r\nSKUIF OF HERNOEM EERS DIE LÊER."),
                            QStringLiteral("THE FOLDER ") + folder +
                                QStringLiteral(" CANNOT BE CREATED: A FILE OF THAT NAME IS IN THE WAY.\r\n\r\n"
                                               "MOVE OR RENAME THE FILE FIRST.")),
                dialog_buttons::ok, dialog_icon::critical);
    return true;
}

void report_folder_not_created(const QString& folder)
{
    message_box(
        in_language(QStringLiteral("DIE GIDS ") + folder + QStringLiteral(" KON NIE GESKEP WORD NIE!"),
                    QStringLiteral("THE FOLDER ") + folder + QStringLiteral(" COULD NOT BE CREATED!")),
        dialog_buttons::ok, dialog_icon::critical);
}

void report_not_copied(const QString& path)
{
    message_box(in_language(path + QStringLiteral(" KON NIE GEKOPIEER WORD NIE!"),
                            path + QStringLiteral(" COULD NOT BE COPIED!")),
                dialog_buttons::ok, dialog_icon::critical);
}

void report_not_written(const QString& path)
{
    message_box(with_write_failure_reason(in_language(path + QStringLiteral(" KON NIE GESKRYF WORD NIE!"),
                                                      path + QStringLiteral(" COULD NOT BE WRITTEN!"))),
                dialog_buttons::ok, dialog_icon::critical);
}

folder_creation create_grade_year_folder()
{
    if (!ask_create_grade())
        return folder_creation::declined;
    if (!make_folder(grade_year_path))
        return folder_creation::failed;

    const QString before = year_before();
    const QString last_years_folder =
        admin_data_path + QStringLiteral("\\L") + working_grade + last_two(before);
    if (!copy_grade_settings(last_years_folder))
        return folder_creation::failed;

    family_data_path = admin_data_path + QStringLiteral("\\F") + last_two(working_year);
    if (!make_folder(family_data_path))
        return folder_creation::failed;

    general_data_path = general_folder_of(admin_data_path, working_year);
    if (!folder_exists(general_data_path) &&
        !make_general_folder(general_data_path, general_folder_of(admin_data_path, before)))
        return folder_creation::failed;
    return folder_creation::created;
}

bool carry_general_folder_forward()
{
    // Only the year in the folder's own name changes: the year's digits may stand elsewhere
    // in the path too (a server's name).
    const qsizetype cut = general_data_path.lastIndexOf(u'\\');
    QString name = general_data_path.mid(cut + 1);
    name.replace(year_before(), working_year);
    const QString carried = general_data_path.left(cut + 1) + name;
    if (folder_exists(carried))
        return true;
    if (!make_general_folder(carried, general_data_path))
        return false;
    general_data_path = carried;
    return true;
}

} // namespace tavro
