// One QApplication on the offscreen platform per test binary; scripted dialogs, recorded
// program starts and an interceptable program end for every test.
#include "tests/support/test_support.h"

#include "common/services/desktop_environment.h"
#include "platform/program_runner.h"
#include "platform/running_programs.h"

#include <QTemporaryDir>

#include <QApplication>

namespace tavro::test {
bool recorded_start(const QString& suite_file);
}

namespace {

// Where tests that make no suite of their own put desktop files and running-program entries.
QTemporaryDir& sandbox()
{
    static QTemporaryDir dir;
    return dir;
}

class reset_listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        using namespace tavro;
        set_desktop_folder(sandbox().path() + QStringLiteral("/Desktop"));
        set_running_programs_folder(sandbox().path() + QStringLiteral("/run"));
        test::dialogs().clear();
        test::started_programs().clear();
        test::set_program_start_result(true);
        set_dialog_backend(&test::dialogs());
        set_default_dialog_title(QStringLiteral("TAVRO-RUVAVO"));
        set_program_starter(&test::recorded_start);
        set_program_end_handler([](int code) { throw program_ended{code}; });
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    tavro::test::dialogs().set_unexpected_handler([](const tavro::dialog_request& r) {
        ADD_FAILURE() << "unexpected dialog: " << r.text.toStdString();
    });
    ::testing::UnitTest::GetInstance()->listeners().Append(new reset_listener);
    return RUN_ALL_TESTS();
}
