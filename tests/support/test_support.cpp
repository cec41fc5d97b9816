#include "tests/support/test_support.h"

#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/printing/class_selection.h"
#include "common/printing/letter_signature.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_progress.h"
#include "common/printing/print_state.h"
#include "common/printing/printer_choice.h"
#include "common/services/desktop_environment.h"
#include "common/services/globals.h"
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

std::shared_ptr<recording_device> recording_printer()
{
    static auto device = std::make_shared<recording_device>(a4_geometry(240, 600));
    return device;
}

// No test ever reaches a real printer.
void use_recording_printer()
{
    current_printer().reset();
    current_printer().set_device(recording_printer());
    printed().clear();
    printed().set_refuse(false);
    reset_print_state();
    set_print_progress_view(nullptr);
    reset_print_progress();
    set_printer_device_maker(nullptr);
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
    set_running_programs_folder(sandbox_folder + QStringLiteral("/run"));
    dialogs().clear();
    started_programs().clear();
    start_result = true;
    set_dialog_backend(&dialogs());
    set_default_dialog_title(QStringLiteral("TAVRO-RUVAVO"));
    set_program_starter(&recorded_start);
    set_program_end_handler([](int code) { throw program_ended{code}; });
    reset_program_globals();
    set_fixed_today(QDate());
    release_all_file_numbers();
    clear_key_states();
    clear_refused_writes();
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

} // namespace tavro::test
