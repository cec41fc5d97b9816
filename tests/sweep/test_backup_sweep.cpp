// Every window of TAVRO-BACKUP that a user reaches, opened on the demo school as a user opens it
// and measured in both languages.
#include "tests/sweep/backup_sweep_test.h"
#include "tests/sweep/press_walk.h"

#include "backup/backup_email.h"
#include "backup/backup_mnu.h"
#include "backup/backup_schedule.h"
#include "backup/backup_splash.h"
#include "backup/sk0_floating.h"
#include "backup/startup.h"
#include "common/windows/check_list_box.h"
#include "platform/suite_path.h"

#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tavro::test {

namespace {

// Each entry names the window, the control in it, the fault and the reason it is accepted.
// "(window)" stands for the window itself, not one of its controls.
const std::vector<excused_fault> excused = {
    {"sk0_floating", "(window)", "covers part of the caption",
     "the launcher floats over the menu while the user calls it up, as a dropped menu does"},
};

using BackupSweep = backup_sweep_test;

TEST_P(BackupSweep, EveryWindowFitsItsTexts)
{
    window_sweep sweep(QStringLiteral("TAVRO-BACKUP"), GetParam(), excused);
    sweep.answer_modals({});
    // The splash is measured inside the callback, while the start is still under way; what start()
    // returns is the main window that comes after it.
    backup::backup_mnu* window = start([&](backup::backup_splash& splash) { sweep.measure(splash); });
    ASSERT_NE(window, nullptr);
    sweep.measure(*window);

    // Each measure_after makes a change and measures the window under the name given. The states
    // build on one another: the category is clicked with the backup still chosen, and the restore
    // comes after both.
    measure_after(sweep, *window, QStringLiteral("backup"), [&] { click(window->opsie_lys[0]); });
    // An empty category list has no row 0 to click, so this state is then left out.
    if (window->data_lys[0]->count() > 0)
        measure_after(sweep, *window, QStringLiteral("category"), [&] { click_item(window->data_lys[0], 0); });
    measure_after(sweep, *window, QStringLiteral("restore"), [&] { click(window->opsie_lys[1]); });

    in_modal(sweep, "tavro::backup::backup_schedule", [&] { click(window->icon_schedule); },
             [&](QWidget& schedule) {
                 sweep.measure(schedule);
                 measure_after(sweep, schedule, QStringLiteral("day"), [&] {
                     click_item(static_cast<backup::backup_schedule&>(schedule).dag_name, 0);
                 });
                 // The window is modal, so the click that opened it waits until it is closed here.
                 close_by_escape(schedule);
             });

    click(window->email_backup);
    if (QWidget* mail = shown_window("tavro::backup::backup_email")) {
        sweep.measure(*mail);
        click(static_cast<backup::backup_email*>(mail)->zip_exit);
    } else {
        // A recorded failure, not a fatal one: the launcher below is still measured when the mail
        // window is missing.
        ADD_FAILURE() << "the mail window did not show";
    }

    click(window->system_menu);
    if (QWidget* launcher = shown_window("tavro::backup::sk0_floating"))
        sweep.measure(*launcher);
    else
        ADD_FAILURE() << "the launcher did not show";

    // Comes last, so that the faults of all the windows measured above are reported in one run.
    expect_no_faults(sweep);
}

INSTANTIATE_TEST_SUITE_P(Languages, BackupSweep, ::testing::Values(false, true), &language_name);

// Every control of TAVRO-BACKUP's windows acts on its key (see press_walk), in English: a press
// that ends the program starts it again.
class BackupPresses : public backup_sweep_test {};

TEST_P(BackupPresses, EveryControlActsOnItsKey)
{
    window_sweep sweep(QStringLiteral("TAVRO-BACKUP"), GetParam(), {});
    sweep.answer_modals({});
    // Gives the walks a visible main window: the one there is, or that of a new start after a
    // press has closed it. It can return null when the start fails, so its callers check it.
    const auto running = [&]() -> backup::backup_mnu* {
        if (backup::backup_mnu* window = main_window(); window && window->isVisible())
            return window;
        // The old frame is destroyed before the new start, so that two runs of the program do not
        // exist side by side.
        frame.reset();
        return start();
    };
    QStringList faults;
    {
        press_walk walk(sweep, QStringLiteral("backup_mnu"));
        // The walk gets a function that opens the window and passes it to the steps. The main
        // window is fetched anew on each call, because an earlier press may have ended the
        // program.
        faults += walk.walk([&](const std::function<void(QWidget&)>& steps) {
            backup::backup_mnu* window = running();
            ASSERT_NE(window, nullptr);
            steps(*window);
        });
        // At least 4 presses are asked for, since a walk that pressed nothing would also report no
        // faults.
        EXPECT_GT(walk.pressed().size(), 3) << "the walk pressed too little";
    }
    {
        press_walk walk(sweep, QStringLiteral("backup_schedule"));
        faults += walk.walk([&](const std::function<void(QWidget&)>& steps) {
            backup::backup_mnu* window = running();
            ASSERT_NE(window, nullptr);
            in_modal(
                sweep, "tavro::backup::backup_schedule", [&] { click(window->icon_schedule); },
                [&](QWidget& schedule) {
                    steps(schedule);
                    close_by_escape(schedule);
                });
        });
    }
    {
        press_walk walk(sweep, QStringLiteral("backup_email"));
        faults += walk.walk([&](const std::function<void(QWidget&)>& steps) {
            backup::backup_mnu* window = running();
            ASSERT_NE(window, nullptr);
            click(window->email_backup);
            // A press can close and delete the mail window during the steps. QPointer then turns
            // null, and the close below is skipped instead of reaching a deleted window.
            QPointer<QWidget> mail = shown_window("tavro::backup::backup_email");
            ASSERT_NE(mail, nullptr);
            steps(*mail);
            if (mail)
                mail->close();
        });
    }
    // The faults of the three walks are gathered and reported together, one to a line.
    EXPECT_TRUE(faults.isEmpty()) << "Controls that act on a click and not on their key:\n"
                                  << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(English, BackupPresses, ::testing::Values(false), &language_name);

} // namespace

} // namespace tavro::test
