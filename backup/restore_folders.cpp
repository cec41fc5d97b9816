#include "backup/restore_folders.h"

#include "backup/backup_start.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QRegularExpression>

#include <filesystem>

namespace tavro::backup {

namespace fs = std::filesystem;

namespace {

QString without_backslash(QString folder)
{
    while (folder.endsWith(u'\\') && !is_drive_root(folder))
        folder.chop(1);
    return folder;
}

// The folders no restore may empty or fill as a whole, nor any folder that holds one.
QStringList kept_folders()
{
    QStringList kept = {
        program_folder,          backup_program_folder, running_program_folder(),  program_data_folder,
        program_settings_folder, current_folder(),      admin_data_path.trimmed(), install_root};
    kept.removeAll(QString());
    return kept;
}

// A learner grade's folder: L, the grade code, the year's two digits.
bool is_grade_folder_name(const QString& name)
{
    static const QRegularExpression grade(QStringLiteral("^L[0-9A-Z]{1,3}[0-9]{2}$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return grade.match(name).hasMatch();
}

// A reason that names a folder (%1), in both languages.
struct reason_text {
    const char* afrikaans;
    const char* english;
};

constexpr reason_text not_the_folder = {"DIT IS NIE DIE GIDS %1 NIE", "IT IS NOT THE FOLDER %1"};
constexpr reason_text is_kept = {"DIT IS DIE GIDS %1, WAT BEHOU MOET WORD",
                                 "IT IS THE FOLDER %1, WHICH MUST BE KEPT"};
constexpr reason_text holds_kept = {"DIT BEVAT DIE GIDS %1, WAT BEHOU MOET WORD",
                                    "IT HOLDS THE FOLDER %1, WHICH MUST BE KEPT"};
constexpr reason_text is_other_grade = {"DIT IS OOK DIE GIDS %1 VAN 'N ANDER GRAAD",
                                        "IT IS ALSO THE FOLDER %1 OF ANOTHER GRADE"};
constexpr reason_text holds_other_grade = {"DIT BEVAT DIE GIDS %1 VAN 'N ANDER GRAAD",
                                           "IT HOLDS THE FOLDER %1 OF ANOTHER GRADE"};
constexpr reason_text in_other_grade = {"DIT Lê IN DIE GIDS %1 VAN 'N ANDER GRAAD",
                                        "IT LIES IN THE FOLDER %1 OF ANOTHER GRADE"};

QString reason(const reason_text& text, const QString& folder)
{
    return in_language(QString::fromUtf8(text.afrikaans), QString::fromUtf8(text.english)).arg(folder);
}

// Why `folder` overlaps `other`, which must stay as it is: it is that folder, holds it or lies in it.
QString overlap(const QString& folder, const QString& other, const reason_text& is, const reason_text& holds,
                const reason_text* lies_in = nullptr)
{
    if (same_suite_path(folder, other))
        return reason(is, other);
    if (suite_path_within(other, folder))
        return reason(holds, other);
    if (lies_in && suite_path_within(folder, other))
        return reason(*lies_in, other);
    return QString();
}

QString other_grade_overlap(const QString& folder, const QString& stated_target)
{
    const QString parent = parent_suite_folder(stated_target);
    const QString own = suite_file_name(without_backslash(stated_target));
    for (const QString& name : list_folders(parent)) {
        if (!is_grade_folder_name(name) || name.compare(own, Qt::CaseInsensitive) == 0)
            continue;
        const QString why = overlap(folder, join_suite_path(parent, name), is_other_grade, holds_other_grade,
                                    &in_other_grade);
        if (!why.isEmpty())
            return why;
    }
    return QString();
}

QString data_temp_folder()
{
    const QString root =
        admin_data_path.trimmed().isEmpty() ? program_data_folder : admin_data_path.trimmed();
    return join_suite_path(root, QStringLiteral("temp"));
}

// Whether a new folder in `parent` stays clear of `keep_clear`: not inside it, unless that is a
// drive's root, inside which every folder of its drive lies. Being new, it holds nothing.
bool clear_of(const QString& parent, const QString& keep_clear)
{
    return is_drive_root(keep_clear) || !suite_path_within(parent, keep_clear);
}

// A new folder named by the stem (a number added while the name is taken) in the first parent
// where one can be made; the parent is made when missing.
new_folder make_new_folder(const QStringList& parents, const QString& stem, const QString& keep_clear)
{
    new_folder made;
    for (const QString& parent : parents) {
        if (parent.isEmpty() || !clear_of(parent, keep_clear))
            continue;
        const QString first = join_suite_path(parent, stem);
        if (made.tried.isEmpty())
            made.tried = first;
        const auto host_parent = host_path(parent);
        std::error_code ec;
        if (!host_parent)
            ec = std::make_error_code(std::errc::no_such_file_or_directory);
        else
            fs::create_directories(host_parent->toStdString(), ec);
        for (int n = 1; !ec; ++n) {
            const QString path = n == 1 ? first : first + u'~' + QString::number(n);
            // A name taken in any case resolves to the entry that has it, which then exists.
            const auto host = host_path(path);
            // False without an error: a folder of that name is there already.
            if (fs::create_directory(host.value_or(QString()).toStdString(), ec)) {
                made.path = path;
                return made;
            }
            if (ec == std::errc::file_exists)
                ec.clear();
        }
        if (!made.error)
            made.error = ec;
    }
    return made;
}

} // namespace

QString why_not_filled(const QString& folder, const QString& stated_target)
{
    if (!same_suite_path(folder, stated_target))
        return reason(not_the_folder, stated_target);
    for (const QString& kept : kept_folders()) {
        if (const QString why = overlap(folder, kept, is_kept, holds_kept); !why.isEmpty())
            return why;
    }
    return other_grade_overlap(folder, stated_target);
}

QString why_not_emptied(const QString& folder, const QString& stated_target)
{
    if (is_drive_root(folder))
        return in_language(QStringLiteral("DIT IS DIE WORTEL VAN 'N AANDRYWER"),
                           QStringLiteral("IT IS THE ROOT OF A DRIVE"));
    return why_not_filled(folder, stated_target);
}

new_folder make_work_folder(const QString& target, const QString& name)
{
    const QString beside = is_drive_root(target) ? absolute_suite_path(target) : parent_suite_folder(target);
    return make_new_folder({beside, data_temp_folder()},
                           QStringLiteral("~") + name + QStringLiteral(".restore"), target);
}

new_folder make_staging_folder(const QString& learner_folder, bool complete, const QString& grade_folder)
{
    QStringList parents;
    const QString learners = without_backslash(learner_folder);
    if (complete && suite_file_name(learners).compare(QStringLiteral("ADMIN"), Qt::CaseInsensitive) == 0)
        parents.append(join_suite_path(parent_suite_folder(learners), QStringLiteral("BACKUP")));
    parents << program_folder << data_temp_folder();
    return make_new_folder(parents, suite_file_name(without_backslash(grade_folder)), grade_folder);
}

} // namespace tavro::backup
