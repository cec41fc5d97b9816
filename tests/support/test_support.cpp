#include "tests/support/test_support.h"

#include "common/services/globals.h"
#include "common/services/desktop_environment.h"
#include "platform/clock.h"
#include "platform/running_programs.h"
#include "platform/suite_path.h"

#include <QDir>
#include <QFile>

namespace tavro::test {

namespace {
bool start_result = true;
}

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

bool recorded_start(const QString& suite_file)
{
    started_programs().append(suite_file);
    return start_result;
}

void suite_test::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    set_drive_c(m_dir.path());
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
    reset_program_globals();
    // Nothing a test does may touch the user's own desktop or running-program registry.
    set_desktop_folder(host(QStringLiteral("Desktop")));
    set_running_programs_folder(host(QStringLiteral("run")));
    set_fixed_today(QDate());
}

void suite_test::TearDown()
{
    EXPECT_TRUE(dialogs().all_answers_used()) << "scripted answers were left unused";
}

void suite_test::make_school(sample_school_options options)
{
    options.root = m_dir.path();
    ASSERT_TRUE(make_sample_school(options));
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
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

QString fixture_path(const QString& relative)
{
    return QStringLiteral(TAVRO_TEST_FIXTURES) + u'/' + relative;
}

} // namespace tavro::test
