#include "common/services/running_check.h"
#include "ruvavo/shell/statistics.h"
#include "tests/shell/ruvavo_start_test.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QTimer>

using namespace tavro;

namespace {

class Startup : public test::ruvavo_start_test {
protected:
    // Through the splash to the main menu, unlocked with the user password.
    sk9_mnu* open_unlocked_menu()
    {
        load()->Timer1_Timer();
        flush();
        sk9_mnu* m = menu();
        if (!m)
            return nullptr;
        m->ww_data->setText(QStringLiteral("tulco"));
        m->ww_ok_Click();
        return m;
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
    sk9_mnu* first = open_unlocked_menu();
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->is_locked());
    auto* other = new statistics; // a window of the program outside the MDI area
    other->show();
    QPointer<statistics> other_alive = other;
    EXPECT_EQ(tray_icons(), 1);

    frame->tmrCheckMouse_Timer(); // the first tick only notes the pointer
    clock = last_activity_time + 299;
    cursor = {20, 20};
    frame->tmrCheckMouse_Timer();
    EXPECT_EQ(last_activity_time, clock) << "a moved pointer is activity";
    clock += 300;
    frame->tmrCheckMouse_Timer();
    flush();
    EXPECT_EQ(menu(), first) << "not yet: the deadline must be passed";

    clock += 1;
    frame->tmrCheckMouse_Timer();
    flush();
    sk9_mnu* second = menu();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(frame->findChildren<sk9_mnu*>().size(), 1);
    EXPECT_TRUE(second->is_locked());
    EXPECT_TRUE(second->ww_raam->isVisibleTo(second));
    EXPECT_TRUE(other_alive.isNull()) << "every window but the frame goes";
    EXPECT_EQ(last_activity_time, clock);
    EXPECT_EQ(tray_icons(), 1) << "a relock adds no second icon";

    // Left alone, the locked menu is loaded again at the next time-out.
    clock += 301;
    frame->tmrCheckMouse_Timer();
    flush();
    EXPECT_NE(menu(), second);
    EXPECT_TRUE(menu()->is_locked());
}

TEST_F(Startup, LockClosesAnOpenModalDialogFirst)
{
    sk9_mnu* first = open_unlocked_menu();
    ASSERT_NE(first, nullptr);
    clock += 1000;
    bool closed = false;
    QTimer::singleShot(0, frame.get(), [&] { frame->tmrCheckMouse_Timer(); });
    {
        statistics dialog(first);
        dialog.exec();
        closed = true;
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(menu(), first) << "the windows go at a later tick";
    frame->tmrCheckMouse_Timer();
    flush();
    ASSERT_NE(menu(), nullptr);
    EXPECT_NE(menu(), first);
    EXPECT_TRUE(menu()->is_locked());
}

TEST_F(Startup, NoLockWhileTheSplashIsAtWork)
{
    load();
    clock += 10000;
    frame->tmrCheckMouse_Timer();
    flush();
    EXPECT_NE(splash(), nullptr);
    EXPECT_EQ(menu(), nullptr);
}
