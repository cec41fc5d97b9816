#include "common/services/progress.h"
#include "common/services/running_check.h"
#include "common/services/setup_file.h"
#include "platform/windows/widget_dialogs.h"
#include "ruvavo/shell/idle_lock_screen.h"
#include "ruvavo/shell/statistics.h"
#include "tests/shell/ruvavo_start_test.h"
#include "tests/support/data_root_snapshot.h"
#include "tests/support/window_manager.h"
#include "tests/support/window_system.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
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

    // The idle lock's screen, once the lock has come. Held by a guarded pointer: the screen
    // deletes itself at the unlock, and a fault could make it go sooner.
    QPointer<idle_lock_screen> lock_screen(int wait = wait_ms)
    {
        if (!QTest::qWaitFor([this] { return frame->is_locked(); }, wait))
            return nullptr;
        return frame->lock_screen();
    }

    // The password typed on the lock's screen, as a user types it.
    bool unlock(const QPointer<idle_lock_screen>& screen, const QString& password = QStringLiteral("tulco"))
    {
        if (screen.isNull())
            return false;
        QTest::keyClicks(screen->ww_data, password);
        QTest::keyClick(screen->ww_data, Qt::Key_Return);
        return !frame->is_locked();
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

    // An Afrikaans workstation is told in Afrikaans, though the program has not taken its
    // language from the settings file yet.
    ASSERT_TRUE(save_setup_file(true));
    reset_program_globals();
    ui_language_afrikaans = false;
    test::dialogs().clear();
    EXPECT_THROW(load(), program_ended);
    EXPECT_EQ(test::dialogs().texts(), QStringList{"TAVRO-RUVAVO reeds gelaai - sien 'TASK BAR' ..."});
}

// The lock hides every window, the frame's own and the others, without closing any: after the
// password each is back as it was, with what was typed in it and nothing stored.
TEST_F(Startup, IdleLockHidesTheWindowsAndThePasswordGivesThemBack)
{
    QPointer<sk9_mnu> menu = open_unlocked_menu();
    ASSERT_FALSE(menu.isNull());
    QPointer<statistics> other = new statistics; // a window of the program outside the MDI area
    other->show();
    QLineEdit typed; // a window with unsaved typing
    typed.show();
    QTest::keyClicks(&typed, QStringLiteral("MOVED TO DURBAN"));
    EXPECT_EQ(tray_icons(), 1);
    test::age_files(root());
    const test::data_root_snapshot before = test::data_root_snapshot::take(root());

    use_real_clock(0.3);
    QPointer<idle_lock_screen> screen = lock_screen();
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->ww_teks->text(), "PASSWORD");
    ASSERT_FALSE(menu.isNull());
    ASSERT_FALSE(other.isNull()) << "the lock closes no window";
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(other->isVisible());
    EXPECT_FALSE(typed.isVisible());
    EXPECT_GE(idle_timeout_seconds, 60) << "the lock reads the passwords file";

    // Nothing else takes the keys, and a wrong password keeps the lock.
    QTest::keyClicks(screen->ww_data, QStringLiteral("wrong"));
    QTest::keyClick(screen->ww_data, Qt::Key_Return);
    EXPECT_TRUE(frame->is_locked());
    EXPECT_EQ(typed.text(), "MOVED TO DURBAN");
    ASSERT_TRUE(unlock(screen));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->is_locked()) << "the menu is as the user left it";
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(typed.isVisible());
    EXPECT_EQ(typed.text(), "MOVED TO DURBAN");
    EXPECT_EQ(tray_icons(), 1);
    EXPECT_EQ(test::unexplained_changes(before, test::data_root_snapshot::take(root()), {}), QStringList())
        << "the lock stores nothing";

    // Left alone again, the program locks again.
    idle_timeout_seconds = 0.3;
    ASSERT_NE(lock_screen(), nullptr);
    EXPECT_FALSE(other->isVisible());
    delete other.data();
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
    EXPECT_FALSE(frame->is_locked());
    EXPECT_EQ(last_activity_time, clock) << "a moved pointer is activity";
    frame->cursor_position = [this] { return cursor; };

    // A key typed into the menu is activity as well.
    clock = last_activity_time + 299;
    QTest::keyClick(first.data(), Qt::Key_Shift);
    EXPECT_EQ(last_activity_time, clock);

    clock = last_activity_time + 300;
    QTest::qWait(400);
    EXPECT_FALSE(frame->is_locked()) << "not yet: the deadline must be passed";
    clock += 1;
    EXPECT_NE(lock_screen(), nullptr);
    EXPECT_EQ(last_activity_time, clock);
}

// A modal dialog cannot be hidden without ending it, as its caller would take for its answer
// (an options dialog's Esc is its OK): it is covered, and waits with its caller.
TEST_F(Startup, LockCoversAnOpenModalDialogAndGivesItBack)
{
    QPointer<sk9_mnu> first = open_unlocked_menu();
    ASSERT_FALSE(first.isNull());
    bool closed = false;
    bool covered = false;
    bool given_back = false;
    QTimer::singleShot(0, first.data(), [&] {
        statistics dialog(first.data());
        QTimer::singleShot(0, &dialog, [&] {
            use_real_clock(0.3);
            QPointer<idle_lock_screen> screen = lock_screen();
            if (!screen)
                return;
            const QWidget* cover = dialog.findChild<QWidget*>(QStringLiteral("idle_lock_cover"));
            covered = dialog.isVisible() && cover && cover->isVisible() &&
                      cover->geometry() == dialog.rect() && QApplication::activeModalWidget() == screen;
            if (unlock(screen))
                given_back =
                    dialog.isVisible() && !dialog.findChild<QWidget*>(QStringLiteral("idle_lock_cover"));
            dialog.accept();
        });
        dialog.exec();
        closed = dialog.result() == QDialog::Accepted;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, wait_ms));
    EXPECT_TRUE(covered);
    EXPECT_TRUE(given_back);
}

TEST_F(Startup, LockWaitsForALongStepToEnd)
{
    QPointer<sk9_mnu> first = open_unlocked_menu();
    ASSERT_FALSE(first.isNull());
    bool locked_in_step = true;
    bool step_done = false;
    QTimer::singleShot(0, first.data(), [&] {
        use_real_clock(0.2);
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < 800) {
            process_pending_messages();
            QThread::msleep(5);
        }
        locked_in_step = frame->is_locked();
        step_done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return step_done; }, wait_ms));
    EXPECT_FALSE(locked_in_step);
    EXPECT_NE(lock_screen(), nullptr) << "the lock comes when the step has ended";
}

TEST_F(Startup, LockComesWhileAProgressBarIsUp)
{
    QPointer<sk9_mnu> first = open_unlocked_menu();
    ASSERT_FALSE(first.isNull());
    progress_start(0); // a step over an empty file, never stepped
    ASSERT_TRUE(frame->ProgressBar1->isVisible());

    use_real_clock(0.3);
    EXPECT_NE(lock_screen(), nullptr);
    progress_finish();
}

// Nothing but the locked menu on screen: the menu is its own lock.
TEST_F(Startup, ALockedMenuAloneIsNotLockedAgain)
{
    load();
    frame->show();
    splash()->Timer1->setInterval(10);
    ASSERT_TRUE(QTest::qWaitFor([this] { return menu() != nullptr; }, wait_ms));
    QPointer<sk9_mnu> locked = menu();
    use_real_clock(0.1);
    QTest::qWait(400);
    EXPECT_FALSE(frame->is_locked());
    EXPECT_EQ(menu(), locked);
    EXPECT_TRUE(locked->ww_raam->isVisible());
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

namespace {

bool on_x11()
{
    return QGuiApplication::platformName() == u"xcb";
}

// Lets what was done on the display arrive and the lock answer it.
void settle()
{
    QTest::qWait(on_x11() ? 300 : 30);
}

// The screen's pixels over the lock, but those of its password panel, that are not the lock's
// backdrop: something behind it shows.
int shown_behind(const QPointer<idle_lock_screen>& screen)
{
    const QImage shot = test::screen_shot();
    if (shot.isNull())
        return 0;
    const qreal ratio = shot.devicePixelRatio();
    const QRect cover = screen->geometry();
    const QRect panel(screen->ww_raam->mapToGlobal(QPoint(0, 0)), screen->ww_raam->size());
    int showing = 0;
    for (int y = cover.top(); y <= cover.bottom(); y += 7)
        for (int x = cover.left(); x <= cover.right(); x += 7) {
            const QPoint at(x, y);
            if (panel.adjusted(-2, -2, 2, 2).contains(at))
                continue;
            const QPoint pixel = (QPointF(at) * ratio).toPoint();
            if (shot.rect().contains(pixel) && shot.pixelColor(pixel) != QColor(0, 128, 128))
                ++showing;
        }
    return showing;
}

// Whether the window stands over every other window of the program, as the display stacks them.
bool on_top(const QWidget* window)
{
    const QList<QWidget*> stacked = test::stacked_windows();
    return !stacked.isEmpty() && stacked.last() == window;
}

} // namespace

// A passer-by at the locked program: the window system's close (Alt+F4, the close box, the
// window manager's close message), Esc, Alt+Tab and the task bar, a click on the frame, the
// screen hidden or minimised by another hand. Each leaves the lock in front with the keys, no
// key reaches the window behind it, nothing behind shows, and the password gives back the
// typed work.
TEST_F(Startup, NoKeyOrWindowManagerGetsPastTheLock)
{
    QPointer<sk9_mnu> menu = open_unlocked_menu();
    ASSERT_FALSE(menu.isNull());
    bool done = false;
    QTimer::singleShot(0, menu.data(), [&] {
        // A modal window with typed work, as a remarks page is; Esc stores it.
        QDialog dialog(menu.data());
        dialog.setWindowTitle(QStringLiteral("BOTHA, Anna Marie 1001 (A) : REMARKS"));
        auto* edit = new QLineEdit(&dialog);
        edit->setGeometry(10, 10, 300, 30);
        dialog.resize(400, 200);
        int stored = 0;
        QObject::connect(&dialog, &QDialog::rejected, [&] { ++stored; });
        QTimer::singleShot(0, &dialog, [&] {
            const auto end = qScopeGuard([&] {
                dialog.accept();
                done = true;
            });
            QTest::keyClicks(edit, QStringLiteral("MOVED TO DURBAN"));
            use_real_clock(0.3);
            QPointer<idle_lock_screen> screen = lock_screen();
            ASSERT_FALSE(screen.isNull());
            const bool x11 = on_x11();
            const bool wm = x11 && test::window_manager_runs();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
            if (wm) {
                ASSERT_TRUE(test::active_on_display(screen));
            }
            settle();
            const auto held = [&](const char* way) {
                settle();
                EXPECT_TRUE(frame->is_locked()) << way;
                ASSERT_FALSE(screen.isNull()) << way;
                EXPECT_EQ(frame->lock_screen(), screen.data()) << way;
                EXPECT_TRUE(screen->isVisible() && !screen->isMinimized()) << way;
                EXPECT_EQ(QApplication::activeModalWidget(), screen) << way;
                EXPECT_EQ(edit->text(), "MOVED TO DURBAN") << way;
                EXPECT_EQ(stored, 0) << way;
                if (wm) {
                    EXPECT_TRUE(test::active_on_display(screen)) << way;
                    EXPECT_TRUE(QTest::qWaitFor([&] { return on_top(screen); }, 2000)) << way;
                }
                EXPECT_TRUE(QTest::qWaitFor([&] { return screen->geometry() == frame->geometry(); }, 2000))
                    << way;
                EXPECT_TRUE(QTest::qWaitFor([&] { return shown_behind(screen) == 0; }, 2000)) << way;
            };

            if (x11)
                test::send_close_message(screen);
            else
                EXPECT_FALSE(test::close_from_window_system(screen));
            held("the window manager's close");
            if (x11) {
                EXPECT_TRUE(test::act_on_display({"key", "alt+F4"}));
            } else {
                QTest::keyClick(screen->ww_data, Qt::Key_F4, Qt::AltModifier);
            }
            held("Alt+F4");
            if (x11) {
                EXPECT_TRUE(test::act_on_display({"key", "Escape"}));
            } else {
                QTest::keyClick(screen->ww_data, Qt::Key_Escape);
            }
            held("Esc");

            // Keys sent to the window behind go nowhere; typed on the keyboard they go into the
            // lock's own box.
            QTest::keyClicks(edit, QStringLiteral(" PASSERBY"));
            QTest::keyClick(edit, Qt::Key_Escape);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            if (x11) {
                EXPECT_TRUE(test::act_on_display({"type", "--delay", "5", " PASSERBY"}));
                settle();
                EXPECT_EQ(screen->ww_data->text(), " PASSERBY");
                screen->ww_data->clear();
            }
            held("keys to the window behind");

            if (wm) {
                EXPECT_TRUE(test::act_on_display({"key", "alt+Tab"}));
                held("Alt+Tab");
                test::activate_through_window_manager(frame.get());
                held("the task bar");
                test::activate_through_window_manager(&dialog);
                held("the task bar to the window behind");
                // A task bar raises the window as it activates it, with no click in the program.
                test::activate_through_window_manager(&dialog);
                settle();
                EXPECT_TRUE(test::act_on_display({"windowraise", QString::number(dialog.winId())}));
                held("the task bar raising the window behind");
                // The window manager's own moves: a drag with Alt, a resize, its window menu's
                // "Always on bottom".
                const QString lock_id = QString::number(screen->winId());
                EXPECT_TRUE(test::act_on_display({"windowmove", lock_id, "600", "600"}));
                held("moved by the window manager");
                EXPECT_TRUE(test::act_on_display({"windowsize", lock_id, "300", "200"}));
                held("resized by the window manager");
                test::put_on_bottom_layer(screen);
                held("put on the bottom layer");
                const QRect title = frame->frameGeometry();
                EXPECT_TRUE(test::act_on_display({"mousemove", QString::number(title.center().x()),
                                                  QString::number(title.top() + 4), "click", "1"}));
                held("a click on the frame's title");
            } else {
                frame->activateWindow();
                held("the frame activated");
            }
            QTest::mouseClick(frame->mdi_area->viewport(), Qt::LeftButton);
            QTest::mouseClick(edit, Qt::LeftButton);
            held("a click on the frame");

            screen->move(600, 600);
            held("moved");
            screen->showMinimized();
            held("minimised");
            screen->hide();
            held("hidden");
            // The windows behind minimised meanwhile: the user unlocks to them, not to an empty
            // screen.
            if (wm) {
                EXPECT_TRUE(test::minimise_through_window_manager(&dialog));
                EXPECT_TRUE(test::minimise_through_window_manager(frame.get()));
                held("the windows behind minimised");
            } else {
                dialog.showMinimized();
                frame->showMinimized();
            }

            ASSERT_TRUE(unlock(screen));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isMinimized() && !frame->isMinimized(); }));
            if (wm) {
                EXPECT_TRUE(test::managed_by_window_manager(&dialog));
                EXPECT_TRUE(test::managed_by_window_manager(frame.get()));
                EXPECT_TRUE(test::active_on_display(&dialog));
            }
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(edit->text(), "MOVED TO DURBAN");
            EXPECT_EQ(stored, 0);
        });
        dialog.exec();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    EXPECT_FALSE(frame->is_locked());
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(menu->isVisible());
}

// Another X client at the locked program: it moves the display's keys to the frame or to the
// dialog under the lock, destroys or unmaps the lock's window, or moves it or the frame off the
// screen. Each time the lock is back in sight at once with its password panel on the screen, and
// the password typed on the keyboard opens it, with the typed work behind it as it was and no
// file written.
TEST_F(Startup, ThePasswordTypedOnTheKeyboardOpensTheLockWhateverAnotherXClientDid)
{
    if (!on_x11())
        GTEST_SKIP() << "another X client acts on a real display";
    QPointer<sk9_mnu> menu = open_unlocked_menu();
    ASSERT_FALSE(menu.isNull());
    test::age_files(root());
    const test::data_root_snapshot before = test::data_root_snapshot::take(root());
    bool done = false;
    QTimer::singleShot(0, menu.data(), [&] {
        QDialog dialog(menu.data());
        dialog.setWindowTitle(QStringLiteral("BOTHA, Anna Marie 1001 (A) : REMARKS"));
        auto* edit = new QLineEdit(&dialog);
        edit->setGeometry(10, 10, 300, 30);
        dialog.resize(400, 200);
        QTimer::singleShot(0, &dialog, [&] {
            const auto end = qScopeGuard([&] {
                dialog.accept();
                done = true;
            });
            QTest::keyClicks(edit, QStringLiteral("MOVED TO DURBAN"));
            const QString frame_id = QString::number(frame->winId());
            const QString dialog_id = QString::number(dialog.winId());
            const QRect frame_at = frame->geometry();
            const auto x_client = [](const QStringList& xdotool) {
                return [xdotool](const QString& lock) {
                    QStringList arguments = xdotool;
                    arguments.replaceInStrings(QStringLiteral("LOCK"), lock);
                    EXPECT_TRUE(test::act_on_display(arguments));
                };
            };
            const struct {
                const char* road;
                std::function<void(const QString& lock_id)> act;
            } roads[] = {
                {"the keys moved to the frame", x_client({"windowfocus", frame_id})},
                {"the keys moved to the dialog under the lock", x_client({"windowfocus", dialog_id})},
                {"the lock's window destroyed", x_client({"windowclose", "LOCK"})},
                {"the lock's window unmapped", x_client({"windowunmap", "LOCK"})},
                {"the lock moved off the screen", x_client({"windowmove", "LOCK", "3000", "3000"})},
                {"the frame moved off the screen but a corner",
                 x_client({"windowmove", frame_id, "-1100", "-900"})},
                // Through the window manager, which hands the keys on as it moves the frame.
                {"the frame moved by the program", [&](const QString&) { frame->move(-1100, -900); }},
            };
            for (const auto& r : roads) {
                SCOPED_TRACE(r.road);
                use_real_clock(0.3);
                QPointer<idle_lock_screen> screen = lock_screen();
                ASSERT_FALSE(screen.isNull());
                ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
                settle();
                r.act(QString::number(screen->winId()));
                settle();
                const QRect desk = frame->screen()->geometry();
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        return screen && screen->isVisible() && screen->windowHandle()->isExposed() &&
                               desk.contains(
                                   QRect(screen->ww_raam->mapToGlobal(QPoint()), screen->ww_raam->size()));
                    },
                    3000))
                    << "the password panel in sight";
                EXPECT_TRUE(test::act_on_display({"type", "--delay", "20", "tulco"}));
                EXPECT_TRUE(test::act_on_display({"key", "Return"}));
                const bool opened = QTest::qWaitFor([&] { return !frame->is_locked(); }, 3000);
                EXPECT_TRUE(opened) << "the password typed on the keyboard went elsewhere";
                if (!opened) {
                    ASSERT_FALSE(screen.isNull());
                    screen->ww_data->clear();
                    ASSERT_TRUE(unlock(screen));
                }
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(edit->text(), "MOVED TO DURBAN");
                frame->setGeometry(frame_at);
            }
        });
        dialog.exec();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
    EXPECT_EQ(test::unexplained_changes(before, test::data_root_snapshot::take(root()), {}), QStringList())
        << "the lock stores nothing";
}

// The supervisor's questions left open under the lock, each with an answer typed and not yet
// given: NEW USER PASSWORD at the locked menu, TIME OUT IN MINUTES at the unlocked one. The user
// password gives back the user's windows and ends the question as its Cancel does, writing
// nothing; the supervisor password gives it back as it was. The boxes are the program's own.
TEST_F(Startup, TheUserPasswordGetsNoSupervisorQuestionBackFromTheLock)
{
    write_host("ProgramData/KORVANDIS/TAVRO-RUVAVO/default_passwords.txt",
               (hash_password(QStringLiteral("tulco"), 1000) + QStringLiteral("\r\n") +
                hash_password(QStringLiteral("$lanket$ow"), 1000) + QStringLiteral("\r\n"))
                   .toLatin1());
    widget_dialogs boxes;
    dialog_backend* scripted = current_dialog_backend();
    set_dialog_backend(&boxes);
    const auto restore = qScopeGuard([scripted] { set_dialog_backend(scripted); });
    // A message that comes is noted and closed: no test waits on one.
    QStringList messages;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&messages] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                messages << box->text();
                box->reject();
            }
    });
    closer.start(50);

    load();
    frame->show();
    splash()->Timer1->setInterval(10);
    ASSERT_TRUE(QTest::qWaitFor([this] { return menu() != nullptr; }, wait_ms));
    const QString file = QStringLiteral("Program Files (x86)/TAVRO-RUVAVO/password.txt");
    const QByteArray passwords = read_host(file);
    ASSERT_FALSE(passwords.isEmpty());
    // A window of the user's, open all along: the lock hides it and gives it back while the
    // supervisor's question is up, which must not make it the supervisor's.
    QLineEdit users_window;
    users_window.show();
    QTest::keyClicks(&users_window, QStringLiteral("MOVED TO DURBAN"));

    const struct {
        const char* question;
        bool menu_unlocked;
        const char* answer;
        const char* unlocking;
        bool given_back;
    } roads[] = {
        {"NEW USER PASSWORD", false, "usr2", "tulco", false},
        {"NEW USER PASSWORD", false, "usr2", "$lanket$ow", true},
        {"TIME OUT IN MINUTES", true, "99999", "tulco", false},
        {"TIME OUT IN MINUTES", true, "99999", "$lanket$ow", true},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(std::string(r.question) + " opened by " + r.unlocking);
        QPointer<sk9_mnu> m = menu();
        ASSERT_FALSE(m.isNull());
        if (r.menu_unlocked && m->is_locked()) {
            QTest::keyClicks(m->ww_data, QStringLiteral("tulco"));
            QTest::keyClick(m->ww_data, Qt::Key_Return);
            ASSERT_FALSE(m->is_locked());
        }
        bool asked = false;
        bool covered = false;
        bool given_back = false;
        QTimer::singleShot(0, [&] {
            QPointer<QInputDialog> box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no question";
                return;
            }
            const auto end = qScopeGuard([&] {
                if (box && box->isVisible())
                    box->reject();
            });
            asked = box->labelText() == QLatin1String(r.question);
            EXPECT_TRUE(
                !m->ww_raam->isVisible() ||
                box->frameGeometry().contains(QRect(m->ww_raam->mapToGlobal(QPoint()), m->ww_raam->size())))
                << "the panel shows beside the question";
            auto* answer = box->findChild<QLineEdit*>();
            answer->selectAll();
            QTest::keyClicks(answer, QLatin1String(r.answer));
            use_real_clock(0.3);
            QPointer<idle_lock_screen> screen = lock_screen();
            if (!screen) {
                ADD_FAILURE() << "no lock";
                return;
            }
            covered = box->findChild<QWidget*>(QStringLiteral("idle_lock_cover")) != nullptr;
            EXPECT_TRUE(unlock(screen, QLatin1String(r.unlocking)));
            given_back = box && box->isVisible() && box->textValue() == QLatin1String(r.answer);
        });
        if (r.menu_unlocked)
            QTest::mouseClick(m->timeout, Qt::LeftButton);
        QTest::keyClicks(m->ww_data, QStringLiteral("$lanket$ow"));
        QTest::keyClick(m->ww_data, Qt::Key_Return); // returns once the question has closed
        flush();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(covered);
        EXPECT_EQ(given_back, r.given_back);
        EXPECT_FALSE(frame->is_locked());
        EXPECT_EQ(read_host(file), passwords);
        ASSERT_FALSE(m.isNull());
        EXPECT_EQ(m->is_locked(), !r.menu_unlocked);
        EXPECT_TRUE(users_window.isVisible());
        EXPECT_EQ(users_window.text(), QStringLiteral("MOVED TO DURBAN"));
    }
    EXPECT_EQ(messages, QStringList());
}

// The supervisor password opens the lock as the user password does: the new-password question
// belongs to the main menu, in sight, and nothing is written behind the lock. Refused texts
// beep and keep the lock. Three locks in a row, the second in Afrikaans.
TEST_F(Startup, EveryPasswordAtTheLockIsHandledInSight)
{
    // Hashes of few rounds: the test checks many passwords.
    write_host("ProgramData/KORVANDIS/TAVRO-RUVAVO/default_passwords.txt",
               (hash_password(QStringLiteral("tulco"), 1000) + QStringLiteral("\r\n") +
                hash_password(QStringLiteral("$lanket$ow"), 1000) + QStringLiteral("\r\n"))
                   .toLatin1());
    QPointer<sk9_mnu> menu = open_unlocked_menu();
    ASSERT_FALSE(menu.isNull());
    QLineEdit typed;
    typed.show();
    QTest::keyClicks(&typed, QStringLiteral("MOVED TO DURBAN"));
    const QByteArray passwords = read_host("Program Files (x86)/TAVRO-RUVAVO/password.txt");
    ASSERT_FALSE(passwords.isEmpty());
    test::dialogs().clear();

    struct lock_case {
        bool afrikaans;
        const char* caption;
        QStringList refused;
        QString opens;
    };
    const lock_case locks[] = {
        {false, "PASSWORD",
         {"wrong", "Tulco", "tulc", "$lanket$o", "x", "", QString(500, u'a')},
         QStringLiteral("$lanket$ow")},
        {true, "WAGWOORD", {"tulco tulco"}, QStringLiteral("  $lanket$ow ")},
        {false, "PASSWORD", {}, QStringLiteral("tulco")},
    };
    int beeps = 0;
    for (const lock_case& c : locks) {
        SCOPED_TRACE(c.opens.toStdString());
        ui_language_afrikaans = c.afrikaans;
        use_real_clock(0.3);
        QPointer<idle_lock_screen> screen = lock_screen();
        ASSERT_FALSE(screen.isNull());
        EXPECT_EQ(screen->ww_teks->text(), c.caption);
        for (const QString& refused : c.refused) {
            QTest::keyClicks(screen->ww_data, refused);
            QTest::keyClick(screen->ww_data, Qt::Key_Return);
            ++beeps;
            ASSERT_TRUE(frame->is_locked()) << refused.left(20).toStdString();
            EXPECT_TRUE(screen->ww_data->text().isEmpty());
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == screen->ww_data; }));
        }
        EXPECT_EQ(test::dialogs().beeps(), beeps);
        EXPECT_FALSE(typed.isVisible());
        QTest::keyClicks(screen->ww_data, c.opens);
        QTest::keyClick(screen->ww_data, Qt::Key_Return);
        EXPECT_FALSE(frame->is_locked());
        EXPECT_TRUE(typed.isVisible());
        EXPECT_EQ(typed.text(), "MOVED TO DURBAN");
        EXPECT_TRUE(menu->isVisible());
        EXPECT_FALSE(menu->is_locked());
        flush();
        EXPECT_TRUE(screen.isNull()) << "the screen goes once its check is over";
    }
    EXPECT_EQ(test::dialogs().calls().size(), 0u) << "the lock asks nothing";
    EXPECT_EQ(test::dialogs().beeps(), beeps);
    EXPECT_EQ(read_host("Program Files (x86)/TAVRO-RUVAVO/password.txt"), passwords)
        << "nothing is written at the lock";
}
