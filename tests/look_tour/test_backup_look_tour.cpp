// TAVRO-BACKUP on the demo school, looked at as a user looks: the splash, the backup and
// restore lists with a category, the schedule, the mail window and the launcher, then EXIT;
// the data root must then be as it was, apart from what the start writes (listed below with
// the reasons).
#include "tests/look_tour/look_tour.h"

#include "backup/backup_email.h"
#include "backup/backup_mnu.h"
#include "backup/backup_schedule.h"
#include "backup/backup_splash.h"
#include "backup/startup.h"
#include "common/windows/loaded_windows.h"
#include "platform/suite_path.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace tavro::test {

namespace {

// Drives the backup program inside the test process, once for each workstation case it is
// instantiated with. SetUp settles which program folder the run uses and records the data root. A
// test then puts a window_sweep in place, calls start() to get from the splash to the main window,
// works the controls and presses EXIT. Last, the root is compared with the recorded state, with
// the entries of backup_changes as the permitted differences. The frame that start() creates stays
// in the fixture, so the window pointers the tests use hang on it.
class BackupLookTour : public program_tour<backup::startup> {
protected:
    void SetUp() override
    {
        look_tour_test::SetUp();
        if (installed()) {
            run_installed(QStringLiteral("Program Files (x86)/TAVRO-BACKUP/TAVRO-BACKUP"));
        } else {
            // A failed assertion here ends SetUp, and GoogleTest then skips the test body, so no
            // walk begins without the program folder.
            ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("Program Files (x86)/TAVRO-BACKUP"))));
            set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"), QStringLiteral("TAVRO-BACKUP"));
        }
        install_window_list();
        // Comes after mkpath, so the folder made above belongs to the state before and does not
        // count as a change.
        take_before();
    }

    // Gives null when the splash is missing or the main window does not appear within 3 seconds;
    // callers assert on the result before using it.
    backup::backup_mnu* start()
    {
        frame = std::make_unique<backup::startup>();
        frame->Form_Load();
        auto* splash = frame->findChild<backup::backup_splash*>();
        if (!splash)
            return nullptr;
        // In English the user waits for the splash's timer, in Afrikaans the button.
        if (afrikaans()) {
            click(splash->chk_lang[1]);
        } else {
            // Cutting the wait to 10 ms still leaves the splash through its own timer, which fires
            // while qWaitFor below processes events.
            splash->Timer1->setInterval(10);
            splash->Timer1->start();
        }
        if (!QTest::qWaitFor([&] { return frame->findChild<backup::backup_mnu*>() != nullptr; }, 3000))
            return nullptr;
        return frame->findChild<backup::backup_mnu*>();
    }
};

std::vector<allowed_change> backup_changes(const tour_case& where)
{
    using c = allowed_change;
    const QString settings = QStringLiteral("ProgramData/KORVANDIS/");
    std::vector<allowed_change> allowed = program_start_changes(where);
    allowed.insert(
        allowed.end(),
        {
            {settings + QStringLiteral("TAVRO-BACKUP/path_names.txt"), c::created,
             QStringLiteral("with TAVRO-BACKUP installed, each start writes the backup program's list of "
                            "data folders")},
        });
    // Only the Afrikaans road in start() clicks a language button, so the English cases get no
    // such entry.
    if (where.afrikaans)
        allowed.push_back({settings + QStringLiteral("language.txt"), c::created,
                           QStringLiteral("the language the user clicked on the splash, which the program's "
                                          "next start offers")});
    return allowed;
}

TEST_P(BackupLookTour, LeavesTheDataRootAsItWas)
{
    // Built before start(), so the sweep is already there when the splash opens.
    window_sweep sweep(QStringLiteral("TAVRO-BACKUP"), afrikaans(), {});
    sweep.answer_modals({});
    sweep.set_answer_others(true);
    backup::backup_mnu* window = start();
    ASSERT_NE(window, nullptr);
    click(window->opsie_lys[0]);
    // An empty list is accepted: the tour goes on without choosing a row.
    if (window->data_lys[0]->count() > 0)
        click_item(window->data_lys[0], 0);
    click(window->opsie_lys[1]);
    in_modal(
        sweep, "tavro::backup::backup_schedule", [&] { click(window->icon_schedule); },
        [](QWidget& schedule) {
            click_item(static_cast<backup::backup_schedule&>(schedule).dag_name, 0);
            close_by_escape(schedule);
        });
    click(window->email_backup);
    // A missing mail window does not stop the tour here, but its name is still in the list checked
    // after EXIT.
    if (auto* mail = static_cast<backup::backup_email*>(shown_window("tavro::backup::backup_email")))
        click(mail->zip_exit);
    click(window->system_menu);
    EXPECT_EQ(program_end_of([&] { click(window->zip_exit); }), 0) << "EXIT ends the program";
    expect_shown_windows({"tavro::backup::backup_splash", "tavro::backup::backup_mnu",
                          "tavro::backup::backup_schedule", "tavro::backup::backup_email",
                          "tavro::backup::sk0_floating"});
    // Compared after EXIT, so anything written while the program closes counts too.
    expect_root_as_before(backup_changes(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Workstations, BackupLookTour, ::testing::ValuesIn(tour_cases()), &tour_case_name);

using BackupSaveTour = BackupLookTour;

// The schedule saved as it stands, before a day is chosen and after: nothing changes.
TEST_P(BackupSaveTour, ConfirmingTheScheduleWithoutAChangeWritesNothing)
{
    window_sweep sweep(QStringLiteral("TAVRO-BACKUP"), afrikaans(), {});
    sweep.answer_modals({});
    sweep.set_answer_others(true);
    backup::backup_mnu* window = start();
    ASSERT_NE(window, nullptr);
    in_modal(
        sweep, "tavro::backup::backup_schedule", [&] { click(window->icon_schedule); },
        [](QWidget& w) {
            auto& schedule = static_cast<backup::backup_schedule&>(w);
            // Three saves in all: this one with no day clicked, then one each after rows 0 and 3.
            // The window has to stay open through them, as the same reference is used until Esc.
            click(schedule.dtr_ok);
            for (int day : {0, 3}) {
                click_item(schedule.dag_name, day);
                click(schedule.dtr_ok);
            }
            close_by_escape(schedule);
        });
    EXPECT_EQ(program_end_of([&] { click(window->zip_exit); }), 0);
    // The same list as for the looking tour: saving the schedule earns no extra allowance.
    expect_root_as_before(backup_changes(GetParam()));
}

// Both languages on the test's own folder.
INSTANTIATE_TEST_SUITE_P(Workstations, BackupSaveTour, ::testing::Values(tour_cases()[0], tour_cases()[1]),
                         &tour_case_name);

} // namespace

} // namespace tavro::test
