#include "common/services/progress.h"
#include "common/services/running_check.h"
#include "ruvavo/shell/statistics.h"
#include "tests/shell/ruvavo_start_test.h"
#include "tests/support/window_system.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <utility>

using namespace tavro;

namespace {

constexpr int wait_ms = 10000;

class Startup : public test::ruvavo_start_test {
protected:
    // Through the splash, its language step let run at a short interval, to the main menu,
    // unlocked with the user password as a user types it.
    sk9_mnu* open_unlocked_menu()
    {
        load();
        frame->show();
        if (!splash())
            return nullptr;
        splash()->Timer1->setInterval(10);
        if (!QTest::qWaitFor([this] { return menu() != nullptr; }, wait_ms))
            return nullptr;
        sk9_mnu* m = menu();
        QTest::keyClicks(m->ww_data, QStringLiteral("tulco"));
        QTest::keyClick(m->ww_data, Qt::Key_Return);
        return m->is_locked() ? nullptr : m;
    }

    // The menu that the idle lock loaded in place of the given one.
    bool relocked(const QPointer<sk9_mnu>& before)
    {
        return QTest::qWaitFor([&] { return before.isNull() && menu() != nullptr; }, wait_ms) &&
               menu()->is_locked() && menu()->ww_raam->isVisible();
    }

    // The idle watch's own clock, with a time-out that runs out while the test waits.
    static void use_real_clock(double timeout_seconds)
    {
        set_idle_clock({});
        reset_idle_clock();
        idle_timeout_seconds = timeout_seconds;
    }
};

} // namespace

TEST_F(Startup, FrameRegistersItselfAndRefusesASecondCopy)
{
    load();
    EXPECT_EQ(frame->windowTitle(), "TAVRO-RUVAVO  -  KORVANDIS  -  SCHOOL ADMINISTRATION SOLUTIONS");
    EXPECT_EQ(find_window_by_title(startup::frame_caption()), QCoreApplication::applicationPid());
    EXPECT_EQ(idle_timeout_seconds, 300);
    EXPECT_EQ(list_back_colour, 0xFFFFFFu);
    frame.reset();
    flush();
    reset_program_globals();

    // This process's entry stands for the copy already running.
    test::dialogs().clear();
    EXPECT_THROW(load(), program_ended);
    EXPECT_EQ(test::dialogs().texts(), QStringList{"TAVRO-RUVAVO already loaded - see TASK BAR ..."});
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::critical);
    EXPECT_EQ(admin_data_path, "") << "no data path is read before the refusal";
}

TEST_F(Startup, IdleTimeOutLocksTheMainMenuAgain)
{
    QPointer<sk9_mnu> first = open_unlocked_menu();
    ASSERT_FALSE(first.isNull());
    auto* other = new statistics; // a window of the program outside the MDI area
    other->show();
    QPointer<statistics> other_alive = other;
    EXPECT_EQ(tray_icons(), 1);

    use_real_clock(0.3);
    ASSERT_TRUE(relocked(first));
    EXPECT_EQ(frame->findChildren<sk9_mnu*>().size(), 1);
    EXPECT_TRUE(other_alive.isNull()) << "every window but the frame goes";
    EXPECT_EQ(tray_icons(), 1) << "a relock adds no second icon";
    EXPECT_GE(idle_timeout_seconds, 60) << "the new menu reads the passwords file";

    // Left alone, the locked menu is loaded again at the next time-out.
    QPointer<sk9_mnu> second = menu();
    idle_timeout_seconds = 0.3;
    EXPECT_TRUE(relocked(second));
}

TEST_F(Startup, LockComesOnlyAfterTheDeadlineAndActivityPutsItOff)
{
    QPointer<sk9_mnu> first = open_unlocked_menu();
    ASSERT_FALSE(first.isNull());

    // The watch has seen the pointer once, so that the next move counts.
    QSignalSpy ticks(frame->tmrCheckMouse, &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(wait_ms));

    // The pointer moves between every two ticks: no lock, however long.
    clock = last_activity_time + 100000;
    frame->cursor_position = [this] { return cursor += QPoint(1, 0); };
    QTest::qWait(400);
    EXPECT_EQ(menu(), first);
    EXPECT_EQ(last_activity_time, clock) << "a moved pointer is activity";
    frame->cursor_position = [this] { return cursor; };

    // A key typed into the menu is activity as well.
    clock = last_activity_time + 299;
    QTest::keyClick(first.data(), Qt::Key_Shift);
    EXPECT_EQ(last_activity_time, clock);

    clock = last_activity_time + 300;
    QTest::qWait(400);
    EXPECT_EQ(menu(), first) << "not yet: the deadline must be passed";
    clock += 1;
    EXPECT_TRUE(relocked(first));
    EXPECT_EQ(last_activity_time, clock);
}

TEST_F(Startup, LockClosesAnOpenModalDialogFirst)
{
    QPointer<sk9_mnu> first = open_unlocked_menu();
    ASSERT_FALSE(first.isNull());
    bool closed = false;
    bool menu_outlived_dialog = false;
    QTimer::singleShot(0, first.data(), [&] {
        statistics dialog(first.data());
        use_real_clock(0.3);
        dialog.exec();
        menu_outlived_dialog = !first.isNull();
        closed = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, wait_ms));
    EXPECT_TRUE(menu_outlived_dialog) << "the windows go once the dialog's caller returned";
    EXPECT_TRUE(relocked(first));
}

TEST_F(Startup, LockWaitsForALongStepToEnd)
{
    // A step that lets messages run, and a handler that waits in an event loop of its own.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"pumping messages",
         [] {
             QElapsedTimer running;
             running.start();
             while (running.elapsed() < 800) {
                 process_pending_messages();
                 QThread::msleep(5);
             }
         }},
        {"waiting in a loop",
         [] {
             QEventLoop pause;
             QTimer::singleShot(800, &pause, &QEventLoop::quit);
             pause.exec(QEventLoop::ExcludeUserInputEvents);
         }},
    };
    for (const auto& [label, step] : steps) {
        SCOPED_TRACE(label);
        QPointer<sk9_mnu> first = menu() ? menu() : open_unlocked_menu();
        ASSERT_FALSE(first.isNull());
        QPointer<QWidget> step_window = new statistics;
        step_window->show();
        bool window_outlived_step = false;
        bool step_done = false;
        QTimer::singleShot(0, first.data(), [&] {
            use_real_clock(0.2);
            step();
            window_outlived_step = !step_window.isNull();
            step_done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return step_done; }, wait_ms));
        EXPECT_TRUE(window_outlived_step);
        EXPECT_TRUE(relocked(first)) << "the lock comes when the step has ended";
        EXPECT_TRUE(step_window.isNull());
    }
}

TEST_F(Startup, LockComesWhileAProgressBarIsUp)
{
    QPointer<sk9_mnu> first = open_unlocked_menu();
    ASSERT_FALSE(first.isNull());
    progress_start(0); // a step over an empty file, never stepped
    ASSERT_TRUE(frame->ProgressBar1->isVisible());

    use_real_clock(0.3);
    EXPECT_TRUE(relocked(first));
    EXPECT_FALSE(frame->ProgressBar1->isVisible()) << "the lock leaves no bar from the step before";
}

TEST_F(Startup, NoLockWhileTheSplashIsAtWork)
{
    load();
    use_real_clock(0.1);
    QTest::qWait(400);
    EXPECT_NE(splash(), nullptr);
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(Startup, LockedFrameAndMenuRefuseTheWindowSystemsClose)
{
    load();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    splash()->Timer1->setInterval(10);
    ASSERT_TRUE(QTest::qWaitFor([this] { return menu() != nullptr; }, wait_ms));
    QPointer<sk9_mnu> locked = menu();
    ASSERT_TRUE(locked->is_locked());

    // The title bar's close box and Alt+F4 reach the frame as the window system's close.
    EXPECT_FALSE(test::close_from_window_system(frame.get()));
    EXPECT_TRUE(frame->isVisible());
    // The menu's own close command (Ctrl+F4) is gone with its system menu entry.
    QTest::keyClick(locked->ww_data, Qt::Key_F4, Qt::ControlModifier);
    flush();
    ASSERT_FALSE(locked.isNull());
    EXPECT_TRUE(locked->isVisible());
    EXPECT_TRUE(locked->is_locked());
}
