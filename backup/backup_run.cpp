#include "backup/backup_run.h"

#include "backup/backup_sources.h"
#include "backup/failure_report.h"
#include "backup/folder_zip.h"
#include "backup/folder_checks.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QStorageInfo>

#include <algorithm>

namespace tavro::backup {

namespace {

// The staff archive lies below the STAFF folder: a deeper source path may be cut back to it.
void check_source_depth(const QString& name, QString& source, const run_view& view)
{
    if (source.endsWith(name + u'\\', Qt::CaseInsensitive))
        return;
    const qsizetype at = source.indexOf(name, 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    const QString cut = source.left(at + name.size());
    const dialog_answer answer = message_box(
        in_language(
            QStringLiteral(
                "U RUGSTEUN DATAPAD IS 1 of MEER VLAK(KE) TE DIEP!!\r\nMOET DIE STELSEL OUTOMATIES "
                "DIE DATAPAD VERANDER NA\r\n") +
                cut + u'?',
            QStringLiteral("YOUR BACKUP DATA PATH IS 1 OR MORE LEVEL(S) TOO DEEP !!\r\nMUST THE SYSTEM "
                           "OUTOMATICALLY CHANGE THE DATA PATH TO\r\n") +
                cut + u'?'),
        dialog_buttons::yes_no, dialog_icon::critical);
    if (answer != dialog_answer::yes)
        return;
    source = cut + u'\\';
    if (view.from_changed)
        view.from_changed(cut);
}

// The photo folder is the source itself when it names FOTOS, else its FOTOS sub-folder.
void photo_folder(const QString& source, QString& parent, QString& sub)
{
    QString folder = source;
    if (folder.endsWith(u'\\'))
        folder.chop(1);
    if (suite_file_name(folder).compare(QStringLiteral("FOTOS"), Qt::CaseInsensitive) == 0) {
        parent = parent_suite_folder(folder);
        sub = suite_file_name(folder);
    } else {
        parent = source;
        sub = QStringLiteral("FOTOS");
    }
}

// The archive of a category: sub-folder of the source path and archive name.
struct category_archive {
    const char* folder_prefix; // before the year
    bool two_digit_folder;
    const char* name_prefix;
    bool two_digit_name;
};

bool product_archive(int category, category_archive& a)
{
    switch (category) {
    case 2:
        a = {"F", true, "F", true};
        return true;
    case 3:
        a = {"", false, "FIN_", true};
        return true;
    case 4:
        a = {"V", false, "STOCK_", false};
        return true;
    case 5:
        a = {"P", false, "STAFF_", false};
        return true;
    case 6:
        a = {"B", false, "HBOOKS_", false};
        return true;
    case 7:
        a = {"R", false, "ROSTR_", false};
        return true;
    case 8:
        a = {"B", false, "MEDIA_", false};
        return true;
    case 10:
        a = {"G", false, "G", false};
        return true;
    default:
        return false;
    }
}

// Whether the school may not have the folder. On a COMPLETE run every category's folder is the
// one the data paths name, so one that is not there, or has no folder of the year, is a product
// or a year the school does not have. A folder the user chose in the FROM box, or one on a drive
// that is not there, is missing.
bool not_the_schools(const run_choices& choices, const QString& folder)
{
    const QString drive = drive_part(folder);
    return choices.complete && (drive == data_drive || drive_exists(drive));
}

// A job of the year after the last one (not chosen) may find nothing; so may a folder the school
// does not have on a COMPLETE run. Everything else the user chose is missed when it is missing.
bool may_be_missing(const run_choices& choices, const QString& folder, bool chosen_year)
{
    return !chosen_year || not_the_schools(choices, folder);
}

// Every *.zip of the TO folder against the free space of its drive.
bool enough_space(const QString& target)
{
    qint64 total = 0;
    for (const QString& name : list_files(target, QStringLiteral("*.zip")))
        total += std::max<qint64>(0, file_length(join_suite_path(target, name)));
    const auto host = host_path(target);
    if (!host)
        return true;
    return total <= QStorageInfo(*host).bytesAvailable();
}

} // namespace

QString run_path(const QString& text, bool trailing_backslash)
{
    QString path = text.trimmed();
    if (trailing_backslash)
        path += u'\\';
    if (!path.startsWith(QStringLiteral("\\\\"))) {
        while (path.contains(QStringLiteral("\\\\")))
            path.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    }
    return path;
}

QList<int> run_categories(const run_choices& choices)
{
    if (!choices.complete)
        return choices.categories;
    QList<int> categories;
    for (int k = 1; k <= category_count; ++k)
        categories.append(k);
    return categories;
}

bool disk_ready(const QString& folder, const QString& afrikaans, const QString& english)
{
    const QString drive = drive_part(folder).toUpper();
    if (drive != u"A:" && drive != u"B:")
        return true;
    return message_box(in_language(afrikaans, english) + drive + QStringLiteral(" ...."),
                       dialog_buttons::ok_cancel, dialog_icon::critical) != dialog_answer::cancel;
}

bool report_failures(const QStringList& failures, const QString& afrikaans, const QString& english)
{
    if (failures.isEmpty())
        return false;
    const QString log_file =
        write_backup_log(in_language(afrikaans, english).trimmed(), failures.join(QStringLiteral("\r\n")));
    // Few enough lines for the box and its OK button to stay on the screen.
    constexpr qsizetype shown = 6;
    QStringList lines = failures.mid(0, shown);
    if (failures.size() > shown)
        lines.append(in_language(QStringLiteral("... EN NOG %1"), QStringLiteral("... AND %1 MORE"))
                         .arg(failures.size() - shown));
    message_box(in_language(afrikaans, english) + lines.join(QStringLiteral("\r\n")) + log_line(log_file),
                dialog_buttons::ok, dialog_icon::critical);
    return true;
}

QString source_sub_folder(int category, const QString& year)
{
    if (category == learner_photos)
        return QStringLiteral("FOTOS");
    category_archive a;
    if (!product_archive(category, a))
        return QString();
    return QLatin1String(a.folder_prefix) + (a.two_digit_folder ? year.right(2) : year);
}

int chosen_archive_count(const run_choices& choices, bool restore)
{
    int per_year = 0;
    for (int category : run_categories(choices)) {
        if (category == learners)
            per_year += choices.grades.isEmpty() ? 0 : int(choices.grades.size()) + (restore ? 0 : 1);
        else if (category != ltsm_budget && category != non_suite)
            ++per_year;
    }
    return per_year * int(choices.years.size());
}

bool nothing_chosen(const run_choices& choices, bool restore)
{
    if (chosen_archive_count(choices, restore) > 0)
        return false;
    message_box(restore ? in_language(QStringLiteral("NIKS OM TE HERWIN IS GEKIES NIE ..."),
                                      QStringLiteral("NOTHING TO RESTORE WAS CHOSEN ..."))
                        : in_language(QStringLiteral("NIKS OM TE RUGSTEUN IS GEKIES NIE ..."),
                                      QStringLiteral("NOTHING TO BACK UP WAS CHOSEN ...")),
                dialog_buttons::ok, dialog_icon::critical);
    return true;
}

run_end backup_year(const QString& year, run_choices& choices, const run_view& view, QStringList& failures,
                    QStringList& skipped, bool chosen_year, int& year_archives)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    const QString yy = year.right(2);
    QString source = run_path(choices.complete ? choices.source_folders.value(0) : choices.from_box, true);
    const QString target = run_path(choices.to_box, false);
    if (!folder_exists(target)) {
        offer_missing_folder(target);
        return run_end::stopped;
    }

    // The work folder of the program's drive is made when missing. Nothing in it is deleted: this
    // run puts nothing there of its own, so whatever it holds is a user's.
    const QString drive = drive_part(current_folder());
    if (!folder_exists(drive + QStringLiteral("\\KORVANDIS")))
        create_folder(drive + QStringLiteral("\\KORVANDIS"));
    const QString work = drive + QStringLiteral("\\KORVANDIS\\BACKUP");
    if (!folder_exists(work))
        create_folder(work);

    for (int category : run_categories(choices)) {
        if (choices.complete)
            source = choices.source_folders.value(category - 1) + u'\\';
        std::vector<zip_job> jobs;
        QStringList grade_lines;
        if (category == learners && !choices.grades.isEmpty()) {
            for (const QString& grade : choices.grades) {
                const QString folder = QStringLiteral("L") + grade + yy;
                jobs.push_back(
                    {target, source, folder, folder, may_be_missing(choices, source, chosen_year)});
                grade_lines.append(grade + yy);
            }
            source = replace_suite_folder_name(source, QStringLiteral("ADMIN"), QStringLiteral("GENERAL"));
            jobs.push_back({target, source, QStringLiteral("G") + year, QStringLiteral("G") + year,
                            may_be_missing(choices, source, chosen_year)});
        } else if (category == learner_photos) {
            QString parent, sub;
            photo_folder(source, parent, sub);
            jobs.push_back(
                {target, parent, sub, QStringLiteral("FOTOS"), may_be_missing(choices, parent, chosen_year)});
        } else if (category_archive a; product_archive(category, a)) {
            if (category == staff)
                check_source_depth(QStringLiteral("STAFF"), source, view);
            jobs.push_back({target, source, source_sub_folder(category, year),
                            QLatin1String(a.name_prefix) + (a.two_digit_name ? yy : year),
                            may_be_missing(choices, source, chosen_year)});
        }
        const int count = int(jobs.size());
        const std::vector<zip_outcome> outcomes = make_folder_zips(jobs, [&](int done) {
            if (view.progress)
                view.progress(done, count);
        });
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            if (!outcomes[i].made && outcomes[i].source_missing && jobs[i].may_be_missing) {
                skipped.append(outcomes[i].archive + QStringLiteral(": ") + outcomes[i].message);
                continue;
            }
            if (!outcomes[i].made) {
                failures.append(outcomes[i].archive + QStringLiteral(": ") + outcomes[i].message);
                continue;
            }
            // The photos have no year: they alone are no data of the year.
            if (category != learner_photos)
                ++year_archives;
            if (qsizetype(i) < grade_lines.size() && view.grade_done)
                view.grade_done(grade_lines[qsizetype(i)]);
        }
        if (view.progress)
            view.progress(0, 0);
        if (choices.complete && view.category_done)
            view.category_done(category);
    }

    if (!enough_space(target)) {
        const QString drive = drive_part(choices.to_box.trimmed());
        const dialog_answer answer = message_box(
            drive + in_language(
                        QStringLiteral(" HET NIE GENOEG SPASIE VIR DIE RUGSTEUN NIE !!\r\n\r\nWIL U 'N ANDER "
                                       "'NA'-SKYF PROBEER ?"),
                        QStringLiteral(" HAS INSUFFICIENT SPACE FOR THE BACKUP !!\r\n\r\nDO YOU WANT TO TRY "
                                       "ANOTHER 'TO' DISK ?")),
            dialog_buttons::yes_no, dialog_icon::critical);
        if (answer != dialog_answer::yes)
            return run_end::end_program;
    }
    return run_end::completed;
}

run_end run_backup(run_choices& choices, QString& following_year_path, const run_view& view)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    if (nothing_chosen(choices, false))
        return run_end::stopped;
    if (!disk_ready(choices.to_box, QStringLiteral("PLAAS 'N GEFORMATEERDE RUGSTEUNSKYF IN AANDRYWER "),
                    QStringLiteral("INSERT A FORMATTED BACKUP DISK INTO ")))
        return run_end::stopped;
    QStringList failures;
    QStringList skipped;
    QString last_year;
    for (const QString& year : choices.years) {
        last_year = year;
        int year_archives = 0;
        const run_end end = backup_year(year, choices, view, failures, skipped, true, year_archives);
        if (end != run_end::completed)
            return end;
        // A COMPLETE run passes over what the school does not have; a year it has nothing of is
        // not backed up.
        if (choices.complete && year_archives == 0)
            failures.append(
                in_language(QStringLiteral("GEEN DATA VAN ") + year + QStringLiteral(" IS GEVIND NIE"),
                            QStringLiteral("NO DATA OF ") + year + QStringLiteral(" WAS FOUND")));
    }
    if (!last_year.isEmpty()) {
        const QString next = QString::number(last_year.toInt() + 1);
        // The general folder of the year after the last one, beside the one the window started
        // with: a year whose general folder is not there is not taken.
        following_year_path =
            join_suite_path(parent_suite_folder(following_year_path), QStringLiteral("G") + next);
        int year_archives = 0;
        if (!following_year_path.isEmpty() && folder_exists(following_year_path) &&
            backup_year(next, choices, view, failures, skipped, false, year_archives) == run_end::end_program)
            return run_end::end_program;
    }
    if (!skipped.isEmpty())
        write_backup_log(in_language(QStringLiteral("NIE GERUGSTEUN NIE, DIE SKOOL HET DIT NIE:"),
                                     QStringLiteral("NOT BACKED UP, THE SCHOOL HAS NONE:")),
                         skipped.join(QStringLiteral("\r\n")));
    if (report_failures(failures, QStringLiteral("RUGSTEUN KLAAR, MET FOUTE:\r\n\r\n"),
                        QStringLiteral("BACKUP FINISHED WITH ERRORS:\r\n\r\n")))
        return run_end::with_errors;
    message_box(in_language(QStringLiteral("RUGSTEUN VOLTOOI ..."), QStringLiteral("BACKUP COMPLETE ...")));
    write_last_backup_date(today());
    return run_end::completed;
}

} // namespace tavro::backup
