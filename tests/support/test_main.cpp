// One QApplication per test binary, on the offscreen platform unless the run names another;
// every test starts with the services and state that prepare_test sets.
#include "tests/support/test_support.h"

#include "common/windows/form_helpers.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/modal_windows.h"
#include "common/windows/program_application.h"
#include "platform/printer/print_font.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

// Where tests that make no suite of their own put desktop files and running-program entries.
QTemporaryDir& sandbox()
{
    static QTemporaryDir dir;
    return dir;
}

class reset_listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { tavro::test::prepare_test(sandbox().path()); }
    // What a test left waiting (a zero timer that would answer a dialog, a deferred delete) runs
    // within that test, not in the next one.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // A copy of the program made by fork has only the forking thread. GLib keeps locks of its
    // own (its slice allocator's among them, whatever G_SLICE says once GLib has started) that a
    // thread may hold at that moment, and a thread the copy starts (the painter's pool) then
    // waits on one for ever. Without GLib's event loop no thread the copy starts touches them.
    qputenv("QT_NO_GLIB", "1");
    // The real-display run names its platform (xcb); every other run is offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder of the session Qt takes one fixed name in the system's temporary
    // folder, which every run on the machine shares: the sandbox is this process's own.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", sandbox().path().toLocal8Bit());
    // The python helpers some tests start would write compiled copies of their libraries into
    // the machine's library folder, which every run shares.
    qputenv("PYTHONDONTWRITEBYTECODE", "1");
    tavro::program_application app(argc, argv);
    tavro::substitute_windows_faces();
    tavro::install_keyboard_focus();
    tavro::install_dialog_placement();
    tavro::install_modal_windows();
    ::testing::InitGoogleTest(&argc, argv);
    tavro::test::dialogs().set_unexpected_handler([](const tavro::dialog_request& r) {
        ADD_FAILURE() << "unexpected dialog: " << r.text.toStdString();
    });
    ::testing::UnitTest::GetInstance()->listeners().Append(new reset_listener);
    return RUN_ALL_TESTS();
}
