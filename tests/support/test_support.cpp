#include "tests/support/test_support.h"

#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/printing/class_selection.h"
#include "common/printing/excel_export.h"
#include "common/printing/letter_signature.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/output_files.h"
#include "common/printing/print_progress.h"
#include "common/printing/print_state.h"
#include "common/printing/printer_choice.h"
#include "common/services/desktop_environment.h"
#include "common/services/globals.h"
#include "common/services/passwords.h"
#include "common/services/program_values.h"
#include "common/services/workstation_locks.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/printer/printer.h"
#include "platform/program_runner.h"
#include "platform/running_programs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThreadPool>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace tavro::test {

namespace {

bool start_result = true;

bool recorded_start(const QString& suite_file)
{
    started_programs().append(suite_file);
    return start_result;
}

// Where the suite's tests run TAVRO-RUVAVO from.
void use_ruvavo_program_folder()
{
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
}

} // namespace

scripted_dialogs& dialogs()
{
    static scripted_dialogs d;
    return d;
}

QStringList& started_programs()
{
    static QStringList started;
    return started;
}

void set_program_start_result(bool ok)
{
    start_result = ok;
}

namespace {

// Whether a check of the running test has failed so far.
bool test_failed()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info && info->result()->Failed();
}

// What the copy tells the test: the end's code and whether checks failed in it.
struct end_report {
    int code = 0;
    int failed = 0;
};

[[noreturn]] void run_copy(int out, const std::function<void()>& action, const std::function<void()>& at_end)
{
    const bool failed_before = test_failed();
    set_program_end_handler([&](int code) {
        if (at_end)
            at_end();
        EXPECT_TRUE(dialogs().all_answers_used()) << "scripted answers were left unused";
        const end_report report{code, test_failed() && !failed_before ? 1 : 0};
        std::cout.flush();
        std::fflush(nullptr);
        const bool sent = ::write(out, &report, sizeof report) == ssize_t(sizeof report);
        ::_exit(sent ? 0 : 1);
    });
    action();
    // The program went on: the copy says nothing and goes; no test teardown runs in it.
    std::cout.flush();
    std::fflush(nullptr);
    ::_exit(0);
}

} // namespace

namespace {

// True once no thread of a thread pool is left in this process. A pool's thread that its pool
// let go may still be ending after the pool stopped waiting for it.
bool no_pool_thread_left()
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return true;
    bool none = true;
    while (const dirent* task = ::readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        char name[32] = {};
        const std::string comm = std::string("/proc/self/task/") + task->d_name + "/comm";
        if (FILE* f = std::fopen(comm.c_str(), "r")) {
            none = !std::fgets(name, sizeof name, f) || std::strncmp(name, "Thread (pooled", 14) != 0;
            std::fclose(f);
        }
        if (!none)
            break;
    }
    ::closedir(tasks);
    return none;
}

} // namespace

pid_t fork_test_copy()
{
    // The copy has this thread only: a pool that still counts threads from here would wait on
    // them for ever (the raster painter fills in the GUI pool), so the pools are emptied first.
    QThreadPool::globalInstance()->waitForDone();
    for (QThreadPool* pool : qApp->findChildren<QThreadPool*>())
        pool->waitForDone();
    // A thread still ending can hold the allocator's lock (the sanitizers' allocator takes none
    // around a fork), and the copy would then wait on it for ever at its first allocation.
    for (int tries = 0; tries < 5000 && !no_pool_thread_left(); ++tries)
        ::usleep(1000);
    // Output not yet written would otherwise be written twice.
    std::cout.flush();
    std::fflush(nullptr);
    return ::fork();
}

std::optional<int> program_end_of(const std::function<void()>& action, const std::function<void()>& at_end)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) {
        ADD_FAILURE() << "no pipe to the program copy";
        return std::nullopt;
    }
    const pid_t pid = fork_test_copy();
    if (pid == 0) {
        ::close(pipe_ends[0]);
        run_copy(pipe_ends[1], action, at_end);
    }
    ::close(pipe_ends[1]);
    if (pid < 0) {
        ::close(pipe_ends[0]);
        ADD_FAILURE() << "the program copy could not be started";
        return std::nullopt;
    }
    end_report report;
    std::size_t got = 0;
    while (got < sizeof report) {
        pollfd ready{pipe_ends[0], POLLIN, 0};
        if (::poll(&ready, 1, 30000) == 0) {
            ::kill(pid, SIGKILL);
            ADD_FAILURE() << "the program copy hung";
            break;
        }
        const ssize_t n = ::read(pipe_ends[0], reinterpret_cast<char*>(&report) + got, sizeof report - got);
        if (n > 0)
            got += std::size_t(n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    dialogs().clear();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the program copy did not end cleanly (status " << status << ")";
        return std::nullopt;
    }
    if (got != sizeof report)
        return std::nullopt;
    if (report.failed)
        ADD_FAILURE() << "checks at the program's end failed (printed above)";
    return report.code;
}

namespace {

std::shared_ptr<recording_device> recording_printer()
{
    static auto device = std::make_shared<recording_device>(a4_geometry(240, 600));
    return device;
}

// A printer is installed while the recording printer takes documents.
bool recording_printer_present()
{
    return !printed().refusing();
}

// No test ever reaches a real printer.
void use_recording_printer()
{
    current_printer().reset();
    current_printer().set_device(recording_printer());
    printed().clear();
    printed().set_refuse(false);
    reset_print_state();
    // A test may start an export and never end it, as no run of a program does.
    export_sheet = nullptr;
    export_workbook.reset();
    set_print_progress_view(nullptr);
    reset_print_progress();
    set_printer_device_maker(nullptr);
    set_printer_presence(&recording_printer_present);
    reset_letter_state();
    reset_letter_signature_settings();
}

} // namespace

recording_device& printed()
{
    return *recording_printer();
}

void prepare_test(const QString& sandbox_folder)
{
    // Nothing a test does may touch the user's own desktop or running-program registry.
    set_desktop_folder(sandbox_folder + QStringLiteral("/Desktop"));
    set_documents_folder(sandbox_folder + QStringLiteral("/Documents"));
    reset_output_folders();
    forget_print_job_values();
    set_running_programs_folder(sandbox_folder + QStringLiteral("/run"));
    dialogs().clear();
    started_programs().clear();
    start_result = true;
    set_dialog_backend(&dialogs());
    set_default_dialog_title(QStringLiteral("TAVRO-RUVAVO"));
    set_program_starter(&recorded_start);
    set_program_end_handler([](int code) { throw program_ended{code}; });
    // Every program-wide value as at start, also those no area's own reset names.
    reset_program_values();
    reset_program_globals();
    set_fixed_today(QDate());
    set_idle_clock({});
    release_all_file_numbers();
    clear_key_states();
    forget_locks_of_this_run();
    clear_refused_writes();
    clear_write_fault();
    set_change_journal_folder(QString());
    reset_data_file_hooks();
    use_recording_printer();
    reset_class_selection_state();
}

void suite_test::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    set_drive_c(m_dir.path());
    use_ruvavo_program_folder();
    set_desktop_folder(host(QStringLiteral("Desktop")));
    set_running_programs_folder(host(QStringLiteral("run")));
}

void suite_test::TearDown()
{
    // Nothing stays open on the folder about to be removed.
    release_all_file_numbers();
    EXPECT_TRUE(dialogs().all_answers_used()) << "scripted answers were left unused";
}

void suite_test::write_host(const QString& relative, const QByteArray& bytes) const
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(host(relative)).absolutePath()));
    QFile file(host(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray suite_test::read_host(const QString& relative) const
{
    QFile file(host(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void suite_test::install_program(const QString& relative) const
{
    write_host(relative, "#!/bin/sh\n");
    ASSERT_TRUE(
        QFile::setPermissions(host(relative), QFile::permissions(host(relative)) | QFileDevice::ExeOwner));
}

void suite_test::make_school(sample_school_options options)
{
    options.root = m_dir.path();
    ASSERT_TRUE(make_sample_school(options));
    use_ruvavo_program_folder();
}

void suite_test::map_drive(const QString& drive, const QString& relative_folder)
{
    ASSERT_TRUE(QDir().mkpath(host(relative_folder)));
    QFile table(host(QLatin1String(drive_table_file_name)));
    ASSERT_TRUE(table.open(QIODevice::Append));
    table.write((drive + u' ' + relative_folder + u'\n').toUtf8());
    table.close();
    reload_drive_table();
}

QByteArray file_bytes(const QString& suite_path)
{
    return read_file(suite_path).value_or(QByteArray());
}

QString fixture_path(const QString& relative)
{
    return QStringLiteral(TAVRO_TEST_FIXTURES) + u'/' + relative;
}

QByteArray seeded_random_bytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    return bytes;
}

} // namespace tavro::test
