#include "backup/backup_run.h"

#include "backup/backup_sources.h"
#include "backup/failure_report.h"
#include "backup/folder_zip.h"
#include "common/datafiles/write_failures.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/random_file.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/running_programs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/file_leftovers.h"

namespace tavro::backup {

namespace {

QString not_found_text(const QString& archive)
{
    return QStringLiteral("LEêR/FILE ") + archive + QStringLiteral(" NIE GEVIND NIE/NOT FOUND!");
}

// What went wrong in a restore run: a line for each archive, with its reason.
struct restore_failures {
    QStringList& lines;

    // An archive that did not come back whole, or came back with a warning, gives its line: the
    // message's heading and its reason; the run's report names the log once.
    void add(const unzip_outcome& outcome)
    {
        if (outcome.extracted && outcome.message.isEmpty())
            return;
        const QString log = log_line(zip_log_file()).trimmed();
        QStringList parts = outcome.message.split(QStringLiteral("\r\n")).mid(0, 2);
        if (parts.size() > 1 && parts[1] == log)
            parts.removeLast();
        lines.append(parts.join(u' '));
    }
};

// Empties a target folder before its archive goes in: asked first unless Continue was pressed
// with the right button; never asked while learner file groups are chosen.
bool clear_restore_folder(const run_choices& choices, const QString& folder)
{
    if (!choices.ask_before_delete)
        return true;
    if (!choices.group_patterns.isEmpty())
        return false;
    // Enter keeps the folder's files.
    return ask_yes_no_default_no(in_language(QStringLiteral("WIL U EERS ALLE LêERS OP ") + folder +
                                                 QStringLiteral(" UITVEE VOOR DIE GEKOSE LêERS HERWIN WORD?"),
                                             QStringLiteral("DO YOU WISH TO DELETE ALL FILES ON ") + folder +
                                                 QStringLiteral(" FIRST BEFORE THE FILES ARE RESTORED?")));
}

clear_folder_step clearing(const run_choices& choices)
{
    return [&choices](const QString& folder) { return clear_restore_folder(choices, folder); };
}

// Extracts one archive of the source folder into target root + sub-folder; false and a
// failure line when it is missing or does not come back whole.
bool restore_archive(const run_choices& choices, const QString& source, const QString& target_root,
                     const QString& name, const QString& sub, restore_failures& failures, bool clear = true)
{
    const QString archive = source + name + QStringLiteral(".zip");
    if (!file_exists(archive)) {
        message_box(not_found_text(archive), dialog_buttons::ok, dialog_icon::critical);
        failures.lines.append(not_found_text(archive));
        return false;
    }
    const unzip_outcome outcome =
        unzip_data_folder(source, target_root, name, sub, clear ? clearing(choices) : clear_folder_step());
    failures.add(outcome);
    return outcome.extracted;
}

// Only the chosen groups of files of one grade go into its folder, all of them or none, beside
// what it holds; nothing is emptied. A grade without its folder in the TO folder gets nothing.
// An archive whose names lie below KORVANDIS\ADMIN gives the same files as to a whole grade.
void restore_grade_groups(const run_choices& choices, const QString& folder, const QString& source,
                          const QString& to_folder, restore_failures& failures)
{
    const QString grade_folder = join_suite_path(to_folder, folder);
    if (!folder_exists(grade_folder)) {
        failures.lines.append(with_folder_absence_reason(
            in_language(QStringLiteral("GIDS ") + grade_folder + QStringLiteral(" BESTAAN NIE"),
                        QStringLiteral("FOLDER ") + grade_folder + QStringLiteral(" DOES NOT EXIST")),
            grade_folder));
        return;
    }
    failures.add(
        unzip_data_folders({{source, to_folder, folder, folder, choices.group_patterns, true}}).front());
}

void restore_grades(const QString& yy, run_choices& choices, const QString& source,
                    const QString& target_root, const run_view& view, restore_failures& failures)
{
    const QString to_folder = run_path(choices.to_box, false);
    if (!choices.group_patterns.isEmpty()) {
        for (const QString& grade : choices.grades)
            restore_grade_groups(choices, QStringLiteral("L") + grade + yy, source, to_folder, failures);
        return;
    }
    // Whole grades: every archive found is extracted at once, then each grade folder is
    // emptied (when so chosen) and filled in turn.
    std::vector<unzip_job> jobs;
    QStringList grades;
    for (const QString& grade : choices.grades) {
        const QString folder = QStringLiteral("L") + grade + yy;
        const QString archive = source + folder + QStringLiteral(".zip");
        if (!file_exists(archive)) {
            message_box(not_found_text(archive), dialog_buttons::ok, dialog_icon::critical);
            failures.lines.append(not_found_text(archive));
            continue;
        }
        jobs.push_back({source, target_root, folder, folder, {}, true});
        grades.append(grade);
    }
    const std::vector<unzip_outcome> outcomes = unzip_data_folders(jobs, clearing(choices), [&](int done) {
        if (view.progress)
            view.progress(done, int(jobs.size()));
    });
    if (view.progress)
        view.progress(0, 0);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        failures.add(outcomes[i]);
        if (!outcomes[i].extracted)
            continue;
        const QString grade_folder = target_root + jobs[i].sub_folder;
        if (choices.behaviour_codes) {
            for (const QString& name : list_files(grade_folder, QStringLiteral("hwi*.*"))) {
                if (!is_write_layer_name(name))
                    copy_file(join_suite_path(grade_folder, name), join_suite_path(to_folder, name));
            }
        }
        if (view.grade_done)
            view.grade_done(grades[qsizetype(i)] + yy);
    }
}

// TAVRO-RUVAVO on this workstation may hold files of a grade or folder open that no table lock
// shows (a report's, a window's data files): the user says whether those to be restored are
// closed there. The question's default restores nothing.
bool closed_in_ruvavo_here()
{
    for (const running_program& program : running_programs()) {
        if (program.title.startsWith(QStringLiteral("TAVRO-RUVAVO")))
            return ask_yes_no_default_no(in_language(
                QStringLiteral("TAVRO-RUVAVO LOOP OP HIERDIE WERKSTASIE. MAAK DIE GRADE EN GIDSE WAT HERWIN "
                               "WORD EERS DAAR TOE: 'N PROGRAM WAT HULLE OOP HET, GAAN SONDER DIE HERWINDE "
                               "LêERS VOORT.\r\n\r\nHERWIN NOU?"),
                QStringLiteral("TAVRO-RUVAVO IS RUNNING ON THIS WORKSTATION. CLOSE THE GRADES AND FOLDERS TO BE "
                               "RESTORED THERE FIRST: A PROGRAM THAT HAS THEM OPEN GOES ON WITHOUT THE RESTORED "
                               "FILES.\r\n\r\nRESTORE NOW?")));
    }
    return true;
}

} // namespace

QStringList restore_archive_candidates(int category, const QString& year)
{
    const QString yy = year.right(2);
    auto three = [&](const char* stem) {
        const QString s = QLatin1String(stem);
        return QStringList{s + u'_' + year, s + u'_' + yy, s};
    };
    switch (category) {
    case families:
        return {QStringLiteral("F") + yy};
    case finance:
        return {QStringLiteral("FIN_") + yy};
    case stock:
        return three("STOCK");
    case staff:
        return three("STAFF");
    case text_books:
        return {QStringLiteral("HBOOKS_") + year, QStringLiteral("HBOOKS")};
    case time_table:
        return three("ROSTR");
    case media_centre:
        return three("MEDIA");
    case general:
        return {QStringLiteral("G") + year};
    case learner_photos:
        return {QStringLiteral("FOTOS")};
    default:
        return {};
    }
}

void restore_year(const QString& year, run_choices& choices, const run_view& view, QStringList& failure_lines,
                  bool& general_restored)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    restore_failures failures{failure_lines};
    close_data_file(keys::SKL.file_number);
    const QString yy = year.right(2);
    const QString source = run_path(choices.from_box, true);
    QString target_root = run_path(choices.to_box, true);

    for (int category : run_categories(choices)) {
        // The target root is made, as each folder in it, only when files go in.
        if (choices.complete)
            target_root = choices.source_folders.value(category - 1) + u'\\';
        const QStringList names = restore_archive_candidates(category, year);
        const QString sub_by_category[] = {QString(),
                                           QString(),
                                           QStringLiteral("F") + yy,
                                           year,
                                           QStringLiteral("V") + year,
                                           QStringLiteral("P") + year,
                                           QStringLiteral("H") + year,
                                           QStringLiteral("R") + year,
                                           QStringLiteral("B") + year,
                                           QString(),
                                           QStringLiteral("G") + year};
        if (category == learners) {
            restore_grades(yy, choices, source, target_root, view, failures);
        } else if (category == learner_photos) {
            // The photo folder is the TO folder itself when it names FOTOS.
            const QString folder = target_root.left(target_root.size() - 1);
            const bool itself =
                suite_file_name(folder).compare(QStringLiteral("FOTOS"), Qt::CaseInsensitive) == 0;
            restore_archive(choices, source, itself ? parent_suite_folder(folder) + u'\\' : target_root,
                            QStringLiteral("FOTOS"),
                            itself ? suite_file_name(folder) : QStringLiteral("FOTOS"), failures, false);
        } else if (!names.isEmpty()) {
            QString name = names.first();
            if (names.size() > 1) {
                name.clear();
                for (const QString& candidate : names) {
                    if (file_exists(source + candidate + QStringLiteral(".zip"))) {
                        name = candidate;
                        break;
                    }
                }
                // None of the names: said as for the archives of one name, each name looked for.
                if (name.isEmpty()) {
                    const QString looked_for = source + names.first() + QStringLiteral(".zip (") +
                                               names.mid(1).join(QStringLiteral(".zip, ")) +
                                               QStringLiteral(".zip)");
                    message_box(not_found_text(looked_for), dialog_buttons::ok, dialog_icon::critical);
                    failures.lines.append(not_found_text(looked_for));
                    if (choices.complete && view.category_done)
                        view.category_done(category);
                    continue;
                }
            }
            const QString sub = sub_by_category[category];
            if (restore_archive(choices, source, target_root, name, sub, failures) && category == general)
                general_restored = true;
        }
        if (choices.complete && view.category_done)
            view.category_done(category);
    }
}

run_end run_restore(run_choices& choices, const run_view& view, bool& general_restored)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    if (nothing_chosen(choices, true))
        return run_end::stopped;
    if (!disk_ready(choices.from_box, QStringLiteral("PLAAS 'N RUGSTEUNSKYF IN AANDRYWER "),
                    QStringLiteral("INSERT A BACKUP DISK INTO ")))
        return run_end::stopped;
    if (!closed_in_ruvavo_here())
        return run_end::stopped;
    QStringList failures;
    for (const QString& year : choices.years)
        restore_year(year, choices, view, failures, general_restored);
    if (report_failures(failures, QStringLiteral("HERWIN KLAAR, MET FOUTE:\r\n\r\n"),
                        QStringLiteral("RESTORE FINISHED WITH ERRORS:\r\n\r\n")))
        return run_end::with_errors;
    message_box(in_language(QStringLiteral("HERWIN VOLTOOI ..."), QStringLiteral("RESTORE COMPLETE ...")),
                dialog_buttons::ok, dialog_icon::information);
    return run_end::completed;
}

} // namespace tavro::backup
