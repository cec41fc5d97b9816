#include "backup/folder_zip.h"

#include "backup/zip/zip_wrapper.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QThread>

#include <atomic>
#include <filesystem>
#include <thread>

namespace tavro::backup {

namespace fs = std::filesystem;

namespace {

QString with_backslash(const QString& folder)
{
    return folder.endsWith(u'\\') ? folder : folder + u'\\';
}

QString zip_name_or_folder(const QString& zip_name, const QString& sub_folder)
{
    return zip_name.trimmed().isEmpty() ? sub_folder : zip_name;
}

fs::path to_path(const QString& s)
{
    return fs::path(s.toStdString());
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
        outcome.message = in_language(QStringLiteral("GIDS ") + folder + QStringLiteral(" BESTAAN NIE"),
                                      QStringLiteral("FOLDER ") + folder + QStringLiteral(" DOES NOT EXIST"));
        return false;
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
    if (!zip.make_task(task)) {
        outcome.message = in_language(QStringLiteral("AANDRYWER NIE BESKIKBAAR NIE: "),
                                      QStringLiteral("DRIVE NOT AVAILABLE: ")) +
                          outcome.archive;
        return false;
    }
    return true;
}

void finish(zip_outcome& outcome, std::int32_t result, const QString& message)
{
    outcome.made = result == zip_ok;
    if (!outcome.made)
        outcome.message =
            message.trimmed().isEmpty() ? QStringLiteral("zip error %1").arg(result) : message.trimmed();
}

// Moves every file and folder of `from` into `to`, replacing files of the same name.
bool move_contents(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::create_directories(to, ec);
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        const fs::path target = to / e.path().filename();
        if (e.is_directory(ec) && !e.is_symlink(ec)) {
            if (fs::is_directory(target, ec)) {
                if (!move_contents(e.path(), target))
                    return false;
                continue;
            }
            fs::remove_all(target, ec);
        } else if (fs::is_directory(target, ec)) {
            fs::remove_all(target, ec);
        }
        fs::rename(e.path(), target, ec);
        if (ec)
            return false;
    }
    return true;
}

void show_failure(const QString& text)
{
    message_box(text, dialog_buttons::ok, dialog_icon::critical);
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
    const std::size_t worker_count =
        std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < worker_count; ++w)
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
    std::vector<zip_outcome> outcomes(jobs.size());
    std::vector<zip_task> tasks(jobs.size());
    std::vector<std::size_t> runnable;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (prepare(jobs[i], tasks[i], outcomes[i]))
            runnable.push_back(i);
    }
    std::vector<std::int32_t> results(jobs.size(), zip_ok);
    std::vector<QString> messages(jobs.size());
    const std::size_t skipped = jobs.size() - runnable.size();
    run_in_parallel(
        runnable.size(),
        [&](std::size_t k) {
            const std::size_t i = runnable[k];
            results[i] = run_zip_task(tasks[i], messages[i]);
        },
        [&](int done) {
            if (progress)
                progress(int(skipped) + done);
        });
    for (std::size_t i : runnable)
        finish(outcomes[i], results[i], messages[i]);
    return outcomes;
}

namespace {

// An extraction with its paths worked out: what runs on a worker is the unzip task alone.
struct prepared_unzip {
    bool ready = false;
    QString archive;
    QString target;
    fs::path target_path;
    fs::path work;
    unzip_task task;
    std::int32_t result = zip_ok;
    QString message;
};

prepared_unzip prepare_unzip(const unzip_job& job, unzip_outcome& outcome)
{
    prepared_unzip p;
    QString name = job.zip_name;
    name.remove(QStringLiteral(".zip"));
    name = zip_name_or_folder(name, job.sub_folder);
    QString parent = job.target_parent;
    if (parent.endsWith(u'\\'))
        parent.chop(1);
    p.target = parent + u'\\' + job.sub_folder;
    if (!folder_exists(p.target))
        create_folder(p.target);

    p.archive = with_backslash(job.source_folder) + name + QStringLiteral(".zip");
    // A stale copy in the parent folder goes, but never the archive about to be extracted.
    const QString stale = parent + u'\\' + name + QStringLiteral(".zip");
    if (file_exists(stale) && host_path(stale) != host_path(p.archive))
        delete_file(stale);

    if (!file_exists(p.archive)) {
        outcome.archive_missing = true;
        outcome.message = in_language(
            QStringLiteral("DIE RUGSTEUN-LEêR  ") + p.archive + QStringLiteral("  BESTAAN NIE!"),
            QStringLiteral("THE BACKUP FILE  ") + p.archive + QStringLiteral("  DOES NOT EXIST!"));
        show_failure(outcome.message);
        return p;
    }
    if (file_date(p.archive).date().year() < 2007) {
        const QString text = in_language(
            QStringLiteral("IS HIERDIE RUGSTEUN KOPIE VAN \r\n\r\n(") + p.archive +
                QStringLiteral(
                    ")\r\n\r\nMET 'N WEERGAWE VAN TAVRO-BACKUP (2006.11.27 tot 2007.02.19) GEMAAK ?"),
            QStringLiteral("WAS THIS BACKUP COPY OF \r\n\r\n(") + p.archive +
                QStringLiteral(
                    ")\r\n\r\nCREATED WITH A VERSION OF TAVRO-BACKUP (2006.11.27 to 2007.02.19) ?"));
        if (message_box(text, dialog_buttons::yes_no, dialog_icon::information) == dialog_answer::yes)
            p.target = parent.left(2) + u'\\';
    }
    const auto target_host = host_path(p.target);
    const auto archive_host = host_path(p.archive);
    if (!target_host || !archive_host) {
        outcome.message = p.archive;
        show_failure(outcome.message);
        return p;
    }
    // The work folder is a sibling of the target, so the move into it is a rename.
    p.target_path = to_path(*target_host);
    p.work = (p.target_path.has_filename() ? p.target_path.parent_path() : p.target_path) /
             ("~" + name.toStdString() + ".restore");
    std::error_code ec;
    fs::remove_all(p.work, ec);
    p.task = {*archive_host, QString::fromStdString(p.work.string()), true, true};
    p.ready = true;
    return p;
}

void finish_unzip(prepared_unzip& p, unzip_outcome& outcome, const clear_folder_step& clear_first)
{
    std::error_code ec;
    if (p.result != zip_ok) {
        fs::remove_all(p.work, ec);
        outcome.message =
            in_language(QStringLiteral("HERWIN VAN ") + p.archive + QStringLiteral(" HET MISLUK; ") +
                            p.target + QStringLiteral(" IS NIE VERANDER NIE.\r\n\r\n"),
                        QStringLiteral("THE RESTORE OF ") + p.archive + QStringLiteral(" FAILED; ") +
                            p.target + QStringLiteral(" WAS NOT CHANGED.\r\n\r\n")) +
            p.message.trimmed();
        show_failure(outcome.message);
        return;
    }
    if (clear_first)
        clear_first(p.target);
    if (!move_contents(p.work, p.target_path)) {
        outcome.message = in_language(QStringLiteral("NIE ALLE LêERS KON NA ") + p.target +
                                          QStringLiteral(" GESKUIF WORD NIE."),
                                      QStringLiteral("NOT ALL FILES COULD BE MOVED INTO ") + p.target + u'.');
        show_failure(outcome.message);
    } else {
        outcome.extracted = true;
    }
    fs::remove_all(p.work, ec);
}

} // namespace

unzip_outcome unzip_data_folder(const QString& source_folder, const QString& target_parent,
                                const QString& zip_name, const QString& sub_folder,
                                const clear_folder_step& clear_first)
{
    return unzip_data_folders({{source_folder, target_parent, zip_name, sub_folder}}, clear_first).front();
}

std::vector<unzip_outcome> unzip_data_folders(const std::vector<unzip_job>& jobs,
                                              const clear_folder_step& clear_first,
                                              const std::function<void(int)>& progress)
{
    std::vector<unzip_outcome> outcomes(jobs.size());
    std::vector<prepared_unzip> prepared;
    prepared.reserve(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i)
        prepared.push_back(prepare_unzip(jobs[i], outcomes[i]));
    run_in_parallel(
        prepared.size(),
        [&](std::size_t i) {
            if (prepared[i].ready)
                prepared[i].result = run_unzip_task(prepared[i].task, prepared[i].message);
        },
        progress);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (prepared[i].ready)
            finish_unzip(prepared[i], outcomes[i], clear_first);
    }
    return outcomes;
}

bool empty_folder(const QString& folder, const QString& expected_name)
{
    QString path = folder;
    while (path.endsWith(u'\\'))
        path.chop(1);
    const QString last = suite_file_name(path);
    const auto host = host_path(path);
    if (!host || path.size() <= 2 || last.compare(expected_name, Qt::CaseInsensitive) != 0)
        return false;
    for (const QString& kept : {program_folder, program_data_folder, current_folder()}) {
        if (!kept.isEmpty() && host_path(kept) == host)
            return false;
    }
    process_pending_messages();
    delete_folder(path);
    create_folder(path);
    process_pending_messages();
    return true;
}

void lift_stray_admin_folder(const QString& folder)
{
    const auto stray = host_path(folder + QStringLiteral("\\KORVANDIS\\ADMIN"));
    const auto target = host_path(folder);
    std::error_code ec;
    if (!stray || !target || !fs::is_directory(to_path(*stray), ec))
        return;
    // An archive with full stored paths holds the grade folder itself below ADMIN.
    fs::path from = to_path(*stray);
    const fs::path own = from / to_path(suite_file_name(folder));
    if (fs::is_directory(own, ec))
        from = own;
    if (move_contents(from, to_path(*target)))
        fs::remove_all(to_path(*stray).parent_path(), ec);
}

} // namespace tavro::backup
