#include "backup/folder_zip.h"

#include "backup/failure_report.h"
#include "backup/put_in_place.h"
#include "backup/restore_folders.h"
#include "backup/zip/zip_wrapper.h"
#include "common/datafiles/key_table.h"
#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "common/services/record_locks.h"
#include "platform/dialogs.h"
#include "platform/file_leftovers.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace tavro::backup {

namespace fs = std::filesystem;

namespace {

QString with_backslash(const QString& folder)
{
    return folder.endsWith(u'\\') ? folder : folder + u'\\';
}

QString without_backslash(QString folder)
{
    while (folder.endsWith(u'\\'))
        folder.chop(1);
    return folder;
}

QString zip_name_or_folder(const QString& zip_name, const QString& sub_folder)
{
    return zip_name.trimmed().isEmpty() ? sub_folder : zip_name;
}

fs::path to_path(const QString& s)
{
    return fs::path(s.toStdString());
}

bool host_exists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

unsigned worker_count(std::size_t jobs)
{
    return unsigned(std::min<std::size_t>(jobs, std::max(1u, std::thread::hardware_concurrency())));
}

// The suite path of an entry below a folder ("opmerkings/5.rtf" below C:\X is C:\X\opmerkings\5.rtf).
QString entry_path(const QString& folder, const QString& entry)
{
    QString relative = entry;
    relative.replace(u'/', u'\\');
    return join_suite_path(without_backslash(folder), without_backslash(relative));
}

// Why a zip or an extraction failed, in the program's language, with the entry it stopped at.
QString failure_reason(std::int32_t result, const zip_report& report)
{
    // Why a file could not be read or written: in words when the system said, else in the
    // library's own words; never a guess at a cause neither gave.
    const auto why = [&report] {
        if (report.error)
            return QStringLiteral(" (") + system_reason(report.error) + u')';
        return report.library_reason.isEmpty() ? QString() : QStringLiteral(" (") + report.library_reason + u')';
    };
    QString reason;
    switch (result) {
    case zip_name_refused:
        reason = in_language(QStringLiteral("DIE NAAM KAN NIE IN 'N ARGIEF GEHOU WORD NIE"),
                             QStringLiteral("THE NAME CANNOT BE ARCHIVED"));
        break;
    case zip_read_failed:
        reason = in_language(QStringLiteral("'N LêER KON NIE GELEES WORD NIE"),
                             QStringLiteral("A FILE COULD NOT BE READ")) +
                 why();
        break;
    case zip_write_failed:
        reason = in_language(QStringLiteral("DIE ARGIEF KON NIE GESKRYF WORD NIE"),
                             QStringLiteral("THE ARCHIVE COULD NOT BE WRITTEN")) +
                 why();
        break;
    case zip_read_back_failed:
        reason = in_language(QStringLiteral("DIE ARGIEF LEES NIE HEEL TERUG NIE"),
                             QStringLiteral("THE ARCHIVE DOES NOT READ BACK WHOLE"));
        break;
    case unzip_bad_archive:
        reason = in_language(QStringLiteral("DIE ARGIEF IS BESKADIG OF ONVOLLEDIG"),
                             QStringLiteral("THE ARCHIVE IS DAMAGED OR INCOMPLETE"));
        break;
    case unzip_refused_entry:
        reason = in_language(QStringLiteral("'N INSKRYWING SOU BUITE DIE GIDS BELAND"),
                             QStringLiteral("AN ENTRY WOULD LAND OUTSIDE THE FOLDER"));
        break;
    case unzip_write_failed:
        reason = in_language(QStringLiteral("'N LêER KON NIE GESKRYF WORD NIE"),
                             QStringLiteral("A FILE COULD NOT BE WRITTEN")) +
                 why();
        break;
    case unzip_no_archive:
        reason = in_language(QStringLiteral("DIE ARGIEF KON NIE GELEES WORD NIE"),
                             QStringLiteral("THE ARCHIVE COULD NOT BE READ"));
        break;
    default:
        reason = in_language(QStringLiteral("FOUT "), QStringLiteral("ERROR ")) + QString::number(result);
    }
    return report.failed_entry.isEmpty() ? reason : reason + QStringLiteral(": ") + report.failed_entry;
}

void show_failure(const QString& text)
{
    message_box(text, dialog_buttons::ok, dialog_icon::critical);
}

// The lock file of a general folder belongs to the data root it is in: an archive holds none,
// and a restore neither brings one nor touches the live one, whose entries other workstations
// hold now.
bool is_lock_file(const fs::path& name)
{
    return QString::fromStdString(name.filename().native()).compare(lock_file_name(), Qt::CaseInsensitive) ==
           0;
}

// The file by which a restore holds its folder: it stays where it is while the folder is emptied.
bool is_claim_file(const fs::path& name)
{
    return QString::fromStdString(name.filename().native()) == restore_claim_file_name();
}

// The sub-folder of `folder` named `name` in any case; empty when there is none.
fs::path child_folder(const fs::path& folder, const QString& name)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec) &&
            shown_name(it->path().filename().native()).compare(name, Qt::CaseInsensitive) == 0)
            return it->path();
    }
    return {};
}

bool is_archive_name(const QString& name)
{
    return name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

// An archive, or a folder that holds one at any depth (the FROM folder of a restore among them):
// a restore that empties its target leaves these where they are.
bool holds_archives(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::is_regular_file(status))
        return is_archive_name(shown_name(path.filename().native()));
    if (!fs::is_directory(status))
        return false;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && !it->is_symlink(ec) &&
            is_archive_name(shown_name(it->path().filename().native())))
            return true;
    }
    return false;
}

// An archive of the extracted copy that would replace an archive of the target (in any case)
// is left out: the target's own stays. Archives are what a restore is made from, and one kept in
// a data folder went into that folder's older archives.
void leave_out_archives_over_live(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    std::vector<fs::path> dropped;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const QString name = shown_name(it->path().filename().native());
        std::error_code entry_error;
        if (it->is_directory(entry_error)) {
            if (const fs::path live = child_folder(to, name); !live.empty())
                leave_out_archives_over_live(it->path(), live);
            continue;
        }
        if (!is_archive_name(name))
            continue;
        for (fs::directory_iterator live(to, entry_error), done; !entry_error && live != done;
             live.increment(entry_error)) {
            if (live->is_regular_file(entry_error) &&
                shown_name(live->path().filename().native()).compare(name, Qt::CaseInsensitive) == 0) {
                dropped.push_back(it->path());
                break;
            }
        }
    }
    for (const fs::path& path : dropped)
        fs::remove(path, ec);
}

// The job's task, or the outcome that stops it before any packing.
bool prepare(const zip_job& job, zip_task& task, zip_outcome& outcome)
{
    outcome.archive = archive_path(job);
    const QString parent = with_backslash(job.source_parent);
    const QString folder = parent + job.sub_folder;
    const QString drive = drive_part(parent);
    if ((drive != data_drive && !drive_exists(drive)) || !folder_exists(folder)) {
        outcome.source_missing = true;
        outcome.message = with_folder_absence_reason(
            in_language(QStringLiteral("GIDS ") + folder + QStringLiteral(" BESTAAN NIE"),
                        QStringLiteral("FOLDER ") + folder + QStringLiteral(" DOES NOT EXIST")),
            folder);
        return false;
    }
    // A restore killed in the folder left its previous files aside there: put right before the
    // folder goes into an archive; one running now leaves no whole folder to archive.
    if (file_exists(join_suite_path(folder, restore_claim_file_name()))) {
        const restore_claim claim(folder);
        if (!claim.refusal().isEmpty()) {
            outcome.message = claim.refusal();
            return false;
        }
        if (!claim.left_by_killed_restore().isEmpty())
            message_box(claim.left_by_killed_restore(), dialog_buttons::ok, dialog_icon::exclamation);
    }
    CGZipFiles zip;
    zip.ZipFileName = outcome.archive;
    zip.UpdatingZip = false;
    // The data folder itself is the root, so the entries are named from it; no process-wide
    // current folder is changed, which lets several archives be built at once.
    zip.rootDirectory = folder;
    zip.recurseFolders = false;
    zip.AddFile(QStringLiteral("*.*"));
    zip.recurseFolders = true;
    const bool made = zip.make_task(task);
    // A killed restore's claim is no file of the folder either.
    task.left_out = {lock_file_name(), restore_claim_file_name()};
    if (!made) {
        outcome.message = in_language(QStringLiteral("AANDRYWER NIE BESKIKBAAR NIE: "),
                                      QStringLiteral("DRIVE NOT AVAILABLE: ")) +
                          outcome.archive;
        return false;
    }
    return true;
}

void finish(zip_outcome& outcome, std::int32_t result, const zip_report& report)
{
    outcome.made = result == zip_ok;
    if (outcome.made)
        return;
    outcome.message = failure_reason(result, report);
    outcome.log_file = write_backup_log(outcome.archive, report.lines);
}

// Runs work(0) ... work(count - 1), as many at a time as the machine has cores, while the
// calling thread keeps the window's events going and reports how many are done.
void run_in_parallel(std::size_t count, const std::function<void(std::size_t)>& work,
                     const std::function<void(int done)>& progress)
{
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    auto worker = [&] {
        for (std::size_t k = next++; k < count; k = next++) {
            work(k);
            ++done;
        }
    };
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < worker_count(count); ++w)
        workers.emplace_back(worker);
    int shown = -1;
    while (done < int(count)) {
        if (progress && shown != done)
            progress(shown = done);
        process_pending_messages();
        QThread::msleep(10);
    }
    for (std::thread& t : workers)
        t.join();
    if (progress)
        progress(int(count));
}

} // namespace

QString archive_path(const zip_job& job)
{
    return with_backslash(job.target_folder) + zip_name_or_folder(job.zip_name, job.sub_folder) +
           QStringLiteral(".zip");
}

zip_outcome zip_data_folder(const QString& target_folder, const QString& source_parent,
                            const QString& sub_folder, const QString& zip_name)
{
    return make_folder_zip({target_folder, source_parent, sub_folder, zip_name});
}

zip_outcome make_folder_zip(const zip_job& job)
{
    return make_folder_zips({job}).front();
}

std::vector<zip_outcome> make_folder_zips(const std::vector<zip_job>& jobs,
                                          const std::function<void(int)>& progress)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    std::vector<zip_outcome> outcomes(jobs.size());
    std::vector<zip_task> tasks(jobs.size());
    std::vector<std::size_t> runnable;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (prepare(jobs[i], tasks[i], outcomes[i]))
            runnable.push_back(i);
    }
    // The cores left over when there are fewer archives than cores compress a large folder's
    // files at once.
    const int threads =
        int(std::max(1u, std::thread::hardware_concurrency()) / std::max<std::size_t>(1, runnable.size()));
    for (std::size_t i : runnable)
        tasks[i].threads = std::max(1, threads);
    std::vector<std::int32_t> results(jobs.size(), zip_ok);
    std::vector<zip_report> reports(jobs.size());
    const std::size_t skipped = jobs.size() - runnable.size();
    run_in_parallel(
        runnable.size(),
        [&](std::size_t k) {
            const std::size_t i = runnable[k];
            results[i] = run_zip_task(tasks[i], reports[i]);
        },
        [&](int done) {
            if (progress)
                progress(int(skipped) + done);
        });
    for (std::size_t i : runnable)
        finish(outcomes[i], results[i], reports[i]);
    return outcomes;
}

namespace {

// An extraction with its paths worked out: what runs on a worker is the unzip task alone.
struct prepared_unzip {
    bool ready = false;
    QString archive;
    QString target;           // where the files go: target parent + sub-folder, as the restore table names it
    QStringList only_files;   // groups of patterns of the files that go in; empty: all
    bool whole_paths = false; // an archive of 2006 that stored each name from the drive's root
    bool grade = false;       // see unzip_job
    new_folder work_folder;
    std::unique_ptr<restore_claim> claim; // held from the checks to the read-back
    fs::path target_path;
    fs::path work;
    unzip_task task;
    std::int32_t result = zip_ok;
    zip_report report;
};

// A restore that stopped before `folder` was touched: why, and the log that holds the rest.
void fail_unchanged(const prepared_unzip& p, const QString& folder, unzip_outcome& outcome,
                    const QString& why, const QString& library_lines = QString())
{
    outcome.log_file = write_backup_log(p.archive, library_lines + why);
    outcome.message =
        in_language(QStringLiteral("HERWIN VAN ") + p.archive + QStringLiteral(" HET MISLUK; ") + folder +
                        QStringLiteral(" IS NIE VERANDER NIE."),
                    QStringLiteral("THE RESTORE OF ") + p.archive + QStringLiteral(" FAILED; ") + folder +
                        QStringLiteral(" WAS NOT CHANGED.")) +
        QStringLiteral("\r\n") + why + log_line(outcome.log_file);
    show_failure(outcome.message);
}

// Asks whether an archive of before 2007 was made by the versions that stored each name from the
// drive's root down.
bool made_with_whole_paths(const QString& archive)
{
    if (file_date(archive).date().year() >= 2007)
        return false;
    const QString text = in_language(
        QStringLiteral("IS HIERDIE RUGSTEUN KOPIE VAN \r\n\r\n(") + archive +
            QStringLiteral(")\r\n\r\nMET 'N WEERGAWE VAN TAVRO-BACKUP (2006.11.27 tot 2007.02.19) GEMAAK ?"),
        QStringLiteral("WAS THIS BACKUP COPY OF \r\n\r\n(") + archive +
            QStringLiteral(")\r\n\r\nCREATED WITH A VERSION OF TAVRO-BACKUP (2006.11.27 to 2007.02.19) ?"));
    return message_box(text, dialog_buttons::yes_no, dialog_icon::information) == dialog_answer::yes;
}

// Every check that can refuse comes before anything is made; nothing is deleted here. The target
// is made only when its files go in.
prepared_unzip prepare_unzip(const unzip_job& job, unzip_outcome& outcome)
{
    prepared_unzip p;
    QString name = job.zip_name;
    name.remove(QStringLiteral(".zip"), Qt::CaseInsensitive);
    name = zip_name_or_folder(name, job.sub_folder);
    const QString parent = without_backslash(job.target_parent);
    p.target = parent + u'\\' + job.sub_folder;
    p.only_files = job.only_files;
    p.grade = job.grade;
    p.archive = with_backslash(job.source_folder) + name + QStringLiteral(".zip");
    if (!file_exists(p.archive)) {
        outcome.archive_missing = true;
        outcome.message = in_language(
            QStringLiteral("DIE RUGSTEUN-LEêR  ") + p.archive + QStringLiteral("  BESTAAN NIE!"),
            QStringLiteral("THE BACKUP FILE  ") + p.archive + QStringLiteral("  DOES NOT EXIST!"));
        show_failure(outcome.message);
        return p;
    }
    // Its files go into the folder the job names, from below that folder's own path in the archive.
    p.whole_paths = made_with_whole_paths(p.archive);
    if (const QString why = why_not_filled(p.target); !why.isEmpty()) {
        fail_unchanged(p, p.target, outcome, why + u'.');
        return p;
    }
    p.claim = std::make_unique<restore_claim>(p.target);
    if (!p.claim->refusal().isEmpty()) {
        fail_unchanged(p, p.target, outcome, p.claim->refusal() + u'.');
        return p;
    }
    if (!p.claim->left_by_killed_restore().isEmpty())
        message_box(p.claim->left_by_killed_restore(), dialog_buttons::ok, dialog_icon::exclamation);
    if (const QString why = why_in_use(p.target); !why.isEmpty()) {
        fail_unchanged(p, p.target, outcome, why + u'.');
        return p;
    }
    const auto target_host = host_path(p.target);
    const auto archive_host = host_path(p.archive);
    if (!target_host || !archive_host) {
        fail_unchanged(p, p.target, outcome,
                       in_language(QStringLiteral("AANDRYWER NIE BESKIKBAAR NIE: "),
                                   QStringLiteral("DRIVE NOT AVAILABLE: ")) +
                           drive_part(target_host ? p.archive : p.target));
        return p;
    }
    p.work_folder = make_work_folder(p.target, name);
    if (p.work_folder.path.isEmpty()) {
        fail_unchanged(p, p.target, outcome,
                       in_language(QStringLiteral("GEEN WERKGIDS KON GEMAAK WORD NIE: "),
                                   QStringLiteral("NO WORK FOLDER COULD BE MADE: ")) +
                           p.work_folder.tried + QStringLiteral(": ") + system_reason(p.work_folder.error));
        return p;
    }
    p.work = to_path(host_path(p.work_folder.path).value_or(QString()));
    write_journal(p.claim->journal(), journal_step::work_folder, p.work);
    p.target_path = to_path(*target_host);
    p.task = {*archive_host, QString::fromStdString(p.work.native()), true, true};
    p.ready = true;
    return p;
}

// A name for the folder that keeps the target's own files aside, free in both folders.
QString free_aside_name(const fs::path& from, const fs::path& target)
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("~PREVIOUS") + (n == 1 ? QString() : QString::number(n));
        if (!host_exists(from / name.toStdString()) && !host_exists(target / name.toStdString()))
            return name;
    }
}

// What a failed restore left of the folder's own files: as they were, kept aside (only while
// that folder is there), or not all put back.
QString folder_state(bool folder_as_it_was, const QString& aside)
{
    if (folder_as_it_was)
        return in_language(QStringLiteral("DIE GIDS SE LêERS IS SOOS VOORHEEN."),
                           QStringLiteral("THE FOLDER'S FILES ARE AS THEY WERE."));
    if (folder_exists(aside))
        return in_language(QStringLiteral("DIE GIDS SE VORIGE LêERS IS IN ") + aside + u'.',
                           QStringLiteral("THE FOLDER'S PREVIOUS FILES ARE KEPT IN ") + aside + u'.');
    return in_language(QStringLiteral("NIE AL DIE GIDS SE VORIGE LêERS KON TERUGGESIT WORD NIE."),
                       QStringLiteral("NOT ALL OF THE FOLDER'S PREVIOUS FILES COULD BE PUT BACK."));
}

// The message of a restore that could not put its files in place: what failed, what became of
// the folder's own files, and the log. The extracted copy is gone by then: the archive holds it.
void placement_failure(const prepared_unzip& p, unzip_outcome& outcome, const QString& what,
                       bool folder_as_it_was, const QString& aside, const QString& library_lines)
{
    outcome.log_file = write_backup_log(p.archive, library_lines + what);
    QStringList lines;
    lines << in_language(QStringLiteral("DIE HERWIN VAN ") + p.archive + QStringLiteral(" NA ") + p.target +
                             QStringLiteral(" HET MISLUK:"),
                         QStringLiteral("THE RESTORE OF ") + p.archive + QStringLiteral(" INTO ") + p.target +
                             QStringLiteral(" FAILED:"))
          << what << folder_state(folder_as_it_was, aside);
    outcome.message = lines.join(QStringLiteral("\r\n")) + log_line(outcome.log_file);
    show_failure(outcome.message);
}

// The folder of an archive with whole paths that holds the target's files: the target's path
// below its drive's root, found in `work` without regard to case. Nothing, and `outside` set,
// when the archive holds an entry outside it.
std::optional<fs::path> whole_path_folder(const fs::path& work, const QString& target, std::string& outside)
{
    const QString below_root =
        absolute_suite_path(target).mid(drive_part(absolute_suite_path(target)).size());
    fs::path at = work;
    for (const QString& part : below_root.split(u'\\', Qt::SkipEmptyParts)) {
        std::error_code ec;
        std::optional<fs::path> next;
        for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().native();
            if (!next && it->is_directory(ec) && shown_name(name).compare(part, Qt::CaseInsensitive) == 0) {
                next = it->path();
                continue;
            }
            outside = it->path().lexically_relative(work).generic_string();
            return std::nullopt;
        }
        if (!next) {
            outside = at.lexically_relative(work).generic_string();
            return std::nullopt;
        }
        at = *next;
    }
    return at;
}

// Only the files that match a pattern of a group ("PNT*.*,OBE*.*", letter case aside) stay in
// the folder; what else it holds (the run extracted it) goes. Gives the groups that matched no
// file.
QStringList keep_only(const fs::path& folder, const QStringList& groups)
{
    struct pattern {
        QRegularExpression form;
        qsizetype group;
    };
    std::vector<pattern> wanted;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        for (const QString& one : groups[g].split(u',', Qt::SkipEmptyParts))
            wanted.push_back(
                {QRegularExpression(QRegularExpression::wildcardToRegularExpression(one.trimmed()),
                                    QRegularExpression::CaseInsensitiveOption),
                 g});
    }
    std::vector<bool> matched(std::size_t(groups.size()), false);
    std::error_code ec;
    std::vector<fs::path> unwanted;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const QString name = shown_name(it->path().filename().native());
        bool keep = false;
        if (it->is_regular_file(ec)) {
            for (const pattern& w : wanted) {
                if (w.form.match(name).hasMatch())
                    keep = matched[std::size_t(w.group)] = true;
            }
        }
        if (!keep)
            unwanted.push_back(it->path());
    }
    for (const fs::path& path : unwanted)
        fs::remove_all(path, ec);
    QStringList unmatched;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (!matched[std::size_t(g)])
            unmatched.append(groups[g]);
    }
    return unmatched;
}

// An archive that stored its names below KORVANDIS\ADMIN (with the grade folder's own name, or
// without): those files move up to where the grade folder's own lie, replacing any of their name,
// and the archive's KORVANDIS folder goes when it holds nothing else. Done in the extracted
// copy, so that a KORVANDIS folder the grade folder held already is the user's and stays.
bool lift_admin_paths(const fs::path& from, const QString& own_name, std::string& failed,
                      std::error_code& error)
{
    const fs::path korvandis = child_folder(from, QStringLiteral("KORVANDIS"));
    const fs::path admin = korvandis.empty() ? fs::path() : child_folder(korvandis, QStringLiteral("ADMIN"));
    if (admin.empty())
        return true;
    fs::path lifted = child_folder(admin, own_name);
    if (lifted.empty())
        lifted = admin;
    // Out of the way first, so that none of its names meets the folders that hold it.
    fs::path apart;
    for (int n = 1; apart.empty() || host_exists(apart); ++n)
        apart = from / ("~ADMIN" + std::to_string(n));
    fs::rename(lifted, apart, error);
    if (error) {
        failed = lifted.lexically_relative(from).native();
        return false;
    }
    std::error_code ec;
    fs::remove_all(admin, ec);
    fs::remove(korvandis, ec); // only when empty
    const fs::path aside = apart.native() + ".replaced";
    const placement placed = put_in_place(apart, from, aside);
    if (!placed.placed) {
        failed = placed.failed;
        error = placed.error;
        return false;
    }
    fs::remove_all(apart, ec);
    fs::remove_all(aside, ec);
    return true;
}

// What a desktop's compression adds beside a folder's own files: never part of a data folder.
bool is_by_product(const fs::path& path, bool folder)
{
    const QString name = shown_name(path.filename().native());
    return folder ? name.compare(QStringLiteral("__MACOSX"), Qt::CaseInsensitive) == 0
                  : name.compare(QStringLiteral(".DS_Store"), Qt::CaseInsensitive) == 0;
}

struct folder_in_archive {
    fs::path root;  // the extracted folder that holds the data folder's own files
    QString refusal; // why the archive's shape cannot be placed; empty when it can
};

// The folder of a name, or for a grade the learner folder (ADMIN) of a data root at the archive's
// top, which the versions that stored the path below the data root wrote without the grade's name.
bool names_the_folder(const fs::path& folder, const fs::path& top, const QString& name, bool grade)
{
    const QString own = shown_name(folder.filename().native());
    if (own.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    return grade && own.compare(QStringLiteral("ADMIN"), Qt::CaseInsensitive) == 0 && folder.parent_path().parent_path() == top &&
           shown_name(folder.parent_path().filename().native()).compare(QStringLiteral("KORVANDIS"),
                                                                         Qt::CaseInsensitive) == 0;
}

// Where in an extracted archive the files of the data folder `name` lie, judged by what the
// archive holds, not by how it was made: its own names from the top (this program's archives),
// or below a path that ends in the folder's name (zip -r of the folder or of a folder above it,
// a desktop's compression of the folder, the data root's path of older versions). A grade's
// folder is the one that holds its learner table, so that an archive of the learner folder, or
// one with entries beside the grade's, gives that grade's files and nothing else; a learner table
// only under another name, or under the name in two places, is refused, as nothing can be placed
// for certain. Without a learner table anywhere (or for another data folder), a chain of single
// folders from the top that reaches the folder's name gives its files; else the top does.
folder_in_archive find_folder_in_archive(const fs::path& top, const QString& name, bool grade)
{
    std::error_code ec;
    if (grade) {
        std::vector<fs::path> holders;
        for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entry_error;
            if (it->is_directory(entry_error) && is_by_product(it->path(), true)) {
                it.disable_recursion_pending();
                continue;
            }
            const QString file = shown_name(it->path().filename().native());
            if (it->is_regular_file(entry_error) &&
                (file.compare(QStringLiteral("ppl_cmp.dbf"), Qt::CaseInsensitive) == 0 ||
                 file.compare(QStringLiteral("ppl_dta.dbf"), Qt::CaseInsensitive) == 0) &&
                std::find(holders.begin(), holders.end(), it->path().parent_path()) == holders.end())
                holders.push_back(it->path().parent_path());
        }
        if (std::find(holders.begin(), holders.end(), top) != holders.end())
            return {top, {}};
        std::vector<fs::path> named;
        QStringList others;
        for (const fs::path& holder : holders) {
            const QString shown = QString::fromStdString(holder.lexically_relative(top).generic_string());
            if (names_the_folder(holder, top, name, true))
                named.push_back(holder);
            else
                others.append(shown);
        }
        // The shallowest place of the name; two there cannot be told apart.
        const auto depth = [&top](const fs::path& p) {
            // One relative path: the walk's two ends must be of the same path.
            const fs::path relative = p.lexically_relative(top);
            return std::distance(relative.begin(), relative.end());
        };
        std::sort(named.begin(), named.end(), [&](const fs::path& a, const fs::path& b) { return depth(a) < depth(b); });
        if (named.size() > 1 && depth(named[0]) == depth(named[1])) {
            QStringList places;
            for (const fs::path& p : named)
                if (depth(p) == depth(named[0]))
                    places.append(QString::fromStdString(p.lexically_relative(top).generic_string()));
            return {{},
                    in_language(QStringLiteral("DIE ARGIEF HOU DIE GIDS ") + name +
                                    QStringLiteral(" OP MEER AS EEN PLEK: "),
                                QStringLiteral("THE ARCHIVE HOLDS THE FOLDER ") + name +
                                    QStringLiteral(" IN MORE THAN ONE PLACE: ")) +
                        places.join(QStringLiteral(", "))};
        }
        if (!named.empty())
            return {named.front(), {}};
        if (!others.isEmpty())
            return {{},
                    in_language(QStringLiteral("DIE ARGIEF HOU GEEN GIDS ") + name +
                                    QStringLiteral(" NIE; SY LEERDERLêER Lê IN "),
                                QStringLiteral("THE ARCHIVE HOLDS NO FOLDER ") + name +
                                    QStringLiteral("; ITS LEARNER TABLE LIES IN ")) +
                        others.join(QStringLiteral(", "))};
    }
    // A chain of single folders from the top, by-products aside, to the folder's name; where the
    // chain ends in a folder of folders alone (an archive of the folder above), the one of that
    // name among them. A data folder's own archive holds files at its top, and is placed as it is.
    for (fs::path at = top;;) {
        std::vector<fs::path> folders;
        bool files = false;
        for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entry_error;
            const bool folder = it->is_directory(entry_error);
            if (is_by_product(it->path(), folder))
                continue;
            if (folder)
                folders.push_back(it->path());
            else
                files = true;
        }
        if (ec || files || folders.empty())
            return {top, {}};
        for (const fs::path& folder : folders) {
            if (names_the_folder(folder, top, name, grade))
                return {folder, {}};
        }
        if (folders.size() > 1)
            return {top, {}};
        at = folders.front();
    }
}

// Every file below a folder by its name relative to it (its bytes as stored), with the lengths it
// may have: names that differ in case only are one file on the workstations, which holds one of
// them.
using placed_files = std::map<QString, std::pair<fs::path, std::vector<std::uintmax_t>>>;
placed_files files_below(const fs::path& folder)
{
    placed_files files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry_error;
        if (!it->is_regular_file(entry_error) || it->is_symlink(entry_error))
            continue;
        const fs::path relative = it->path().lexically_relative(folder);
        auto& [name, sizes] = files[shown_name(relative.native()).toCaseFolded()];
        name = relative;
        sizes.push_back(it->file_size(entry_error));
    }
    return files;
}

// The entry of `folder` that `relative` names: by its own bytes, else without regard to case.
std::optional<fs::path> find_placed(const fs::path& folder, const fs::path& relative)
{
    fs::path at = folder;
    for (const fs::path& part : relative) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(at / part, ec))) {
            at /= part;
            continue;
        }
        const QString wanted = shown_name(part.native());
        std::optional<fs::path> found;
        for (fs::directory_iterator it(at, ec), end; !ec && it != end && !found; it.increment(ec)) {
            if (shown_name(it->path().filename().native()).compare(wanted, Qt::CaseInsensitive) == 0)
                found = it->path();
        }
        if (!found)
            return std::nullopt;
        at = *found;
    }
    return at;
}

// The first file of the list the folder does not hold with its length, read off the folder as it
// is now; empty when it holds them all.
QString first_missing_file(const fs::path& folder, const placed_files& files)
{
    for (const auto& [folded, file] : files) {
        const auto& [relative, sizes] = file;
        const auto placed = find_placed(folder, relative);
        std::error_code ec;
        const bool whole = placed && fs::is_regular_file(*placed, ec) &&
                           std::find(sizes.begin(), sizes.end(), fs::file_size(*placed, ec)) != sizes.end() && !ec;
        if (!whole)
            return shown_name(relative.generic_string());
    }
    return QString();
}

// The table a data folder cannot be used without, by the folder's name: a grade's learner table
// (or the older one), the families' table; none known for the other folders.
QStringList main_tables(const QString& folder)
{
    if (is_grade_folder_name(folder))
        return {QStringLiteral("ppl_cmp.dbf"), QStringLiteral("ppl_dta.dbf")};
    static const QRegularExpression families(QStringLiteral("^F[0-9]{2}$"), QRegularExpression::CaseInsensitiveOption);
    if (const data_file_key* key = find_data_file_key(u"GSN"); key && families.match(folder).hasMatch())
        return {QString::fromLatin1(key->file_name)};
    return {};
}

bool holds_file_named(const fs::path& folder, const QStringList& names)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry_error;
        if (it->is_regular_file(entry_error) && names.contains(shown_name(it->path().filename().native()), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Every file below a folder but archives (and a restore's claim), and the archives apart.
void files_and_archives(const fs::path& folder, int& files, QStringList& archives)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry_error;
        if (!it->is_regular_file(entry_error) || it->is_symlink(entry_error) || is_claim_file(it->path()))
            continue;
        const QString name = shown_name(it->path().filename().native());
        if (is_archive_name(name))
            archives.append(name);
        else
            ++files;
    }
}

// Why an archive brings a folder that holds files nothing back: it holds no file but archives (an
// empty archive, an archive of the folder's archive). Kept, the folder would have nothing of it;
// emptied, it would be left empty; either way the run would say restored.
QString holds_nothing_for(const fs::path& from, const fs::path& target, const QString& name)
{
    int archived = 0;
    QStringList archives;
    files_and_archives(from, archived, archives);
    if (archived > 0)
        return QString();
    int held = 0;
    QStringList held_archives;
    files_and_archives(target, held, held_archives);
    if (held == 0)
        return QString();
    QString why = in_language(QStringLiteral("DIE ARGIEF HOU GEEN LêERS VIR ") + name + QStringLiteral(" NIE"),
                              QStringLiteral("THE ARCHIVE HOLDS NO FILES FOR ") + name);
    if (!archives.isEmpty())
        why += in_language(QStringLiteral(", NET ARGIEWE: "), QStringLiteral(", ONLY ARCHIVES: ")) +
               archives.join(QStringLiteral(", "));
    return why;
}

// Why an archive is another data folder's: all it holds for the folder lies in a folder of
// another data folder's name (a grade's archive chosen as the families'). Put in, that folder
// would sit inside this one, and nothing of this one would come back.
QString another_data_folders(const fs::path& from, const QString& name)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QString other;
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry_error;
        if (!it->is_directory(entry_error))
            return QString();
        const QString folder = shown_name(it->path().filename().native());
        // A bare year may be a folder of the data folder's own.
        if (other.isEmpty() && is_data_folder_name(folder) && !digits.match(folder).hasMatch() &&
            folder.compare(name, Qt::CaseInsensitive) != 0)
            other = folder;
    }
    if (ec || other.isEmpty())
        return QString();
    return in_language(QStringLiteral("DIE ARGIEF HOU DIE GIDS ") + other + QStringLiteral(", NIE ") + name +
                           QStringLiteral(" NIE"),
                       QStringLiteral("THE ARCHIVE HOLDS THE FOLDER ") + other + QStringLiteral(", NOT ") + name);
}

// Why emptying a folder for an archive would leave it without the table it cannot be used
// without: the folder holds it and the archive none (another folder's archive under its name).
QString leaves_without_main_table(const fs::path& from, const fs::path& target, const QString& name)
{
    const QStringList tables = main_tables(name);
    if (tables.isEmpty() || !holds_file_named(target, tables) || holds_file_named(from, tables))
        return QString();
    return in_language(QStringLiteral("DIE ARGIEF HOU GEEN ") + tables.join(QStringLiteral(" OF ")) +
                           QStringLiteral(" VIR ") + name +
                           QStringLiteral(" NIE, WAT DIE GIDS NOU HOU; DIE GIDS IS NIE LEEGGEMAAK NIE"),
                       QStringLiteral("THE ARCHIVE HOLDS NO ") + tables.join(QStringLiteral(" OR ")) +
                           QStringLiteral(" FOR ") + name +
                           QStringLiteral(", WHICH THE FOLDER HOLDS NOW; THE FOLDER WAS NOT EMPTIED"));
}

void finish_unzip(prepared_unzip& p, unzip_outcome& outcome, const clear_folder_step& clear_first)
{
    if (p.result != zip_ok) {
        remove_new_folder(p.work_folder);
        fail_unchanged(p, p.target, outcome, failure_reason(p.result, p.report), p.report.lines);
        return;
    }
    fs::path from = p.work;
    if (p.whole_paths) {
        std::string outside;
        const auto folder = whole_path_folder(p.work, p.target, outside);
        if (!folder) {
            remove_new_folder(p.work_folder);
            zip_report report;
            report.failed_entry = shown_name(outside);
            fail_unchanged(p, p.target, outcome, failure_reason(unzip_refused_entry, report), p.report.lines);
            return;
        }
        from = *folder;
    }
    if (!p.whole_paths) {
        const folder_in_archive found = find_folder_in_archive(from, suite_file_name(p.target), p.grade);
        if (!found.refusal.isEmpty()) {
            remove_new_folder(p.work_folder);
            fail_unchanged(p, p.target, outcome, found.refusal + u'.', p.report.lines);
            return;
        }
        if (found.root != from)
            p.report.lines += QStringLiteral("the folder's files lie below ") +
                              shown_name(found.root.lexically_relative(from).generic_string()) +
                              QStringLiteral(" in the archive\r\n");
        from = found.root;
    }
    // What a desktop's compression left beside the files is not the folder's.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        if (is_by_product(e.path(), e.is_directory(ec)))
            fs::remove_all(e.path(), ec);
    }
    if (p.grade) {
        std::string failed;
        std::error_code error;
        if (!lift_admin_paths(from, suite_file_name(p.target), failed, error)) {
            remove_new_folder(p.work_folder);
            fail_unchanged(p, p.target, outcome,
                           entry_path(p.target, shown_name(failed)) +
                               in_language(QStringLiteral(" KON NIE OPGELIG WORD NIE: "),
                                           QStringLiteral(" COULD NOT BE LIFTED: ")) +
                               system_reason(error),
                           p.report.lines);
            return;
        }
    }
    // An archive made before archives left the lock file (or a killed restore's claim) out still
    // holds one; brought back, a claim would outlive this run's.
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        if (is_lock_file(e.path()) || is_claim_file(e.path()))
            fs::remove(e.path(), ec);
    }
    // Nor is a save's or change's work file, lock file, kept copy or journal, at any depth: brought
    // back, it would be taken for a live one.
    std::vector<fs::path> live_names;
    std::error_code walk_error;
    for (fs::recursive_directory_iterator it(from, walk_error), end; !walk_error && it != end;
         it.increment(walk_error)) {
        std::error_code entry_error;
        if (it->is_regular_file(entry_error) &&
            write_layer_name_of(shown_name(it->path().filename().native())) == write_layer_name::live)
            live_names.push_back(it->path());
    }
    for (const fs::path& name : live_names)
        fs::remove(name, walk_error);
    if (const QString why = another_data_folders(from, suite_file_name(p.target)); !why.isEmpty()) {
        remove_new_folder(p.work_folder);
        fail_unchanged(p, p.target, outcome, why + u'.', p.report.lines);
        return;
    }
    // A whole folder comes back only from an archive that holds something of it.
    if (p.only_files.isEmpty()) {
        if (const QString why = holds_nothing_for(from, p.target_path, suite_file_name(p.target)); !why.isEmpty()) {
            remove_new_folder(p.work_folder);
            fail_unchanged(p, p.target, outcome, why + u'.', p.report.lines);
            return;
        }
    }
    QStringList unmatched;
    if (!p.only_files.isEmpty())
        unmatched = keep_only(from, p.only_files);
    leave_out_archives_over_live(from, p.target_path);
    const QString aside_name = free_aside_name(from, p.target_path);
    const QString aside = entry_path(p.target, aside_name);
    // A table opened since the run looked keeps its folder as it is.
    if (const QString why = why_in_use(p.target); !why.isEmpty()) {
        remove_new_folder(p.work_folder);
        fail_unchanged(p, p.target, outcome, why + u'.', p.report.lines);
        return;
    }
    // Nothing is deleted before the new files are in place: what the folder held waits aside. A
    // folder that is not there yet holds nothing to empty.
    const int journal = p.claim ? p.claim->journal() : -1;
    write_journal(journal, journal_step::aside, aside_name.toStdString());
    if (clear_first && folder_exists(p.target) && clear_first(p.target)) {
        if (const QString why = leaves_without_main_table(from, p.target_path, suite_file_name(p.target));
            !why.isEmpty()) {
            remove_new_folder(p.work_folder);
            fail_unchanged(p, p.target, outcome, why + u'.', p.report.lines);
            return;
        }
        QString why;
        if (!empty_folder(p.target, aside_name, &why)) {
            remove_new_folder(p.work_folder);
            placement_failure(p, outcome,
                              in_language(p.target + QStringLiteral(" IS NIE LEEGGEMAAK NIE: "),
                                          p.target + QStringLiteral(" WAS NOT EMPTIED: ")) +
                                  why + u'.',
                              true, aside, p.report.lines);
            return;
        }
    }
    const auto archived = files_below(from);
    const placement placed = put_in_place(from, p.target_path, p.target_path / aside_name.toStdString(), journal);
    remove_new_folder(p.work_folder);
    if (!placed.placed) {
        const QString entry = entry_path(p.target, shown_name(placed.failed));
        placement_failure(p, outcome,
                          entry +
                              in_language(QStringLiteral(" KON NIE IN PLEK GESIT WORD NIE: "),
                                          QStringLiteral(" COULD NOT BE PUT IN PLACE: ")) +
                              system_reason(placed.error) + u'.',
                          placed.folder_as_it_was, aside,
                          p.report.lines + QStringLiteral("put in place: ") + shown_name(placed.failed) +
                              QStringLiteral(": ") + QString::fromLocal8Bit(placed.error.message()) +
                              QStringLiteral("\r\n"));
        return;
    }
    // Complete only when the folder now holds every file the archive gave it, each with its
    // length, as the backup reads its archives back; else the folder's previous files stay aside.
    if (const QString missing = first_missing_file(p.target_path, archived); !missing.isEmpty()) {
        placement_failure(p, outcome,
                          entry_path(p.target, missing) +
                              in_language(QStringLiteral(" IS NIE NA DIE HERWIN SOOS IN DIE ARGIEF NIE."),
                                          QStringLiteral(" IS NOT AS THE ARCHIVE HOLDS IT AFTER THE RESTORE.")),
                          false, aside, p.report.lines);
        return;
    }
    outcome.extracted = true;
    write_journal(journal, journal_step::finished);
    fs::remove_all(p.target_path / aside_name.toStdString(), ec);
    if (ec) {
        const QString what =
            in_language(QStringLiteral("DIE VORIGE LêERS VAN ") + p.target +
                            QStringLiteral(" KON NIE ALMAL UITGEVEE WORD NIE (") + system_reason(ec) +
                            QStringLiteral("); HULLE IS IN ") + aside + u'.',
                        QStringLiteral("THE PREVIOUS FILES OF ") + p.target +
                            QStringLiteral(" COULD NOT ALL BE DELETED (") + system_reason(ec) +
                            QStringLiteral("); THEY ARE IN ") + aside + u'.');
        outcome.log_file = write_backup_log(p.archive, what);
        outcome.message = what + log_line(outcome.log_file);
        show_failure(outcome.message);
    }
    // A group the user chose that the archive has no file of is said, not passed over.
    if (!unmatched.isEmpty()) {
        const QString none =
            in_language(QStringLiteral("GEEN LêER VAN ") + p.archive + QStringLiteral(" PAS BY "),
                        QStringLiteral("NO FILE OF ") + p.archive + QStringLiteral(" MATCHES ")) +
            unmatched.join(QStringLiteral("; "));
        outcome.message = outcome.message.isEmpty() ? none : none + QStringLiteral("\r\n") + outcome.message;
    }
}

} // namespace

unzip_outcome unzip_data_folder(const QString& source_folder, const QString& target_parent,
                                const QString& zip_name, const QString& sub_folder,
                                const clear_folder_step& clear_first, const QStringList& only_files)
{
    return unzip_data_folders({{source_folder, target_parent, zip_name, sub_folder, only_files}}, clear_first)
        .front();
}

std::vector<unzip_outcome> unzip_data_folders(const std::vector<unzip_job>& jobs,
                                              const clear_folder_step& clear_first,
                                              const std::function<void(int)>& progress)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    std::vector<unzip_outcome> outcomes(jobs.size());
    std::vector<prepared_unzip> prepared;
    prepared.reserve(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i)
        prepared.push_back(prepare_unzip(jobs[i], outcomes[i]));
    run_in_parallel(
        prepared.size(),
        [&](std::size_t i) {
            if (prepared[i].ready)
                prepared[i].result = run_unzip_task(prepared[i].task, prepared[i].report);
        },
        progress);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (prepared[i].ready)
            finish_unzip(prepared[i], outcomes[i], clear_first);
    }
    return outcomes;
}

bool empty_folder(const QString& folder, const QString& aside_name, QString* why)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (const QString refusal = why_not_filled(folder); !refusal.isEmpty())
        return refuse(refusal);
    // Opened since the run looked, while the user answered its question.
    if (const QString refusal = why_in_use(folder); !refusal.isEmpty())
        return refuse(refusal);
    const auto host = host_path(folder);
    if (!host)
        return refuse(in_language(QStringLiteral("AANDRYWER NIE BESKIKBAAR NIE"),
                                  QStringLiteral("DRIVE NOT AVAILABLE")));
    process_pending_messages();
    std::string failed;
    std::error_code ec;
    const bool moved = set_all_aside(to_path(*host), to_path(*host) / aside_name.toStdString(), failed, ec,
                                     [&host](const fs::path& name) {
                                         return is_lock_file(name) || is_claim_file(name) ||
                                                holds_archives(to_path(*host) / name);
                                     });
    process_pending_messages();
    if (moved)
        return true;
    // Nothing moved when the folder to keep them in could not be made.
    if (failed.empty())
        return refuse(entry_path(folder, aside_name) +
                      in_language(QStringLiteral(" KON NIE GEMAAK WORD NIE: "),
                                  QStringLiteral(" COULD NOT BE MADE: ")) +
                      system_reason(ec));
    return refuse(entry_path(folder, shown_name(failed)) +
                  in_language(QStringLiteral(" KON NIE OPSY GESIT WORD NIE: "),
                              QStringLiteral(" COULD NOT BE MOVED ASIDE: ")) +
                  system_reason(ec));
}

} // namespace tavro::backup
