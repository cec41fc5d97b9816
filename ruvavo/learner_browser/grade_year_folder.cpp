#include "ruvavo/learner_browser/grade_year_folder.h"

#include "common/datafiles/write_failures.h"
#include "common/marks/repaired_marks.h"
#include "common/services/data_paths.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/file_leftovers.h"
#include "platform/folder_in_making.h"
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
    return QString::number(qint64{working_year_number()} - 1);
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
// stay with their year, as does the side record of the learners whose marks a repair took.
bool carries_into_new_year(const QString& name)
{
    if (name.compare(repaired_marks_file_name, Qt::CaseInsensitive) == 0)
        return false;
    return !name.endsWith(QStringLiteral("_random.txt"), Qt::CaseInsensitive) || is_settings_data_file(name);
}

// The grade's settings files of the year before: cycle definitions, rating scale, subjects
// and mark settings (pi*), its rt table, its flag and settings texts and the files named
// after the grade. The file that could not be copied goes to `failed`.
bool copy_grade_settings(const QString& from, const QString& to, QString& failed)
{
    if (!folder_exists(from))
        return true;
    // "pi*.*" and "rt*.*" also match names without a dot, as they do on Windows.
    const QStringList patterns = {QStringLiteral("pi*"), QStringLiteral("rt*"), QStringLiteral("*.txt"),
                                  QStringLiteral("*.") + working_grade};
    for (const QString& pattern : patterns) {
        for (const QString& name : list_files(from, pattern)) {
            if (!carries_into_new_year(name) || is_write_layer_name(name))
                continue;
            if (!copy_file(join_suite_path(from, name), join_suite_path(to, name))) {
                failed = join_suite_path(from, name);
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool is_plain_grade_name(const QString& grade)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    return plain.match(grade).hasMatch();
}

void report_not_written(const QString& path)
{
    message_box(with_write_failure_reason(in_language(path + QStringLiteral(" KON NIE GESKRYF WORD NIE!"),
                                                      path + QStringLiteral(" COULD NOT BE WRITTEN!"))),
                dialog_buttons::ok, dialog_icon::critical);
}

namespace {

// The grade folder starts with last year's settings of the grade: it is made whole in a work
// folder of this workstation's own and renamed into place, so that a folder that lacks a settings
// file is never taken for a whole one. Another workstation that made it meanwhile made it from
// the same settings: its folder is taken as made.
bool make_grade_folder(const QString& last_years_folder)
{
    folder_in_making making(grade_year_path);
    if (!making.begin()) {
        report_folder_not_created(grade_year_path);
        return false;
    }
    QString failed;
    if (!copy_grade_settings(last_years_folder, making.work_folder(), failed)) {
        report_folder_not_made(grade_year_path, failed);
        return false;
    }
    if (!making.make()) {
        report_folder_not_created(grade_year_path);
        return false;
    }
    return true;
}

} // namespace

folder_creation create_grade_year_folder()
{
    const QString family_folder = admin_data_path + QStringLiteral("\\F") + last_two(working_year);
    const QString general_folder = general_folder_of(admin_data_path, working_year);
    // A grade that a file keeps from being made is not offered: the user is told why instead.
    for (const QString& folder : {grade_year_path, family_folder, general_folder}) {
        if (!folder_exists(folder) && file_in_the_way(folder))
            return folder_creation::failed;
    }
    if (!ask_create_grade())
        return folder_creation::declined;

    // The grade folder last: once it is there, the folders it needs are there too. Both start from
    // the newest year before that has them: a year the school skipped has none.
    family_data_path = family_folder;
    if (!make_folder(family_data_path))
        return folder_creation::failed;
    general_data_path = general_folder;
    if (!make_general_folder(general_data_path))
        return folder_creation::failed;

    const QString last_years_folder =
        grade_folder_before(admin_data_path + QStringLiteral("\\L") + working_grade, working_year_number());
    return make_grade_folder(last_years_folder) ? folder_creation::created : folder_creation::failed;
}

bool carry_general_folder_forward()
{
    // Only the year in the folder's own name changes: the year's digits may stand elsewhere
    // in the path too (a server's name).
    const qsizetype cut = general_data_path.lastIndexOf(u'\\');
    QString name = general_data_path.mid(cut + 1);
    name.replace(year_before(), working_year);
    const QString carried = general_data_path.left(cut + 1) + name;
    if (carried.compare(general_data_path, Qt::CaseInsensitive) == 0)
        return true;
    // A folder there already is left as it is unless it lacks the school record.
    const bool existed = folder_exists(carried);
    if (!make_general_folder(carried))
        return false;
    if (!existed)
        general_data_path = carried;
    return true;
}

} // namespace tavro
