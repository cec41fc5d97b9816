// QUORIN-LINK on the demo school, looked at as a user looks: the splash (left to its timer, or
// a language button), the data-path window with its folder search, print-out up to the printer
// choice and lock, then the window's close box, or OK with both of its questions declined; the
// data root must then be as it was, apart from what the start writes (listed below with the
// reasons).
#include "tests/look_tour/look_tour.h"
#include "tests/support/enter_at_questions.h"

#include "common/windows/loaded_windows.h"
#include "platform/suite_path.h"
#include "setup/briskel_splash.h"
#include "setup/netwerk_data_gidse.h"
#include "setup/startup.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tavro::test {

namespace {

class SetupLookTour : public program_tour<setup::startup> {
protected:
    void SetUp() override
    {
        look_tour_test::SetUp();
        set_default_dialog_title(QStringLiteral("QUORIN-LINK"));
        if (installed()) {
            run_installed(QStringLiteral("Program Files (x86)/TAVRO-SETUP/QUORIN-LINK"));
        } else {
            install_program(QStringLiteral("Program Files (x86)/TAVRO-SETUP/QUORIN-LINK"));
            set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-SETUP"), QStringLiteral("QUORIN-LINK"));
        }
        install_window_list();
        take_before();
    }

    // The splash hands over to the data-path window: in English the user waits for its timer
    // (the school's stored language), in Afrikaans the button; the network set-up is kept.
    setup::netwerk_data_gidse* start()
    {
        frame = std::make_unique<setup::startup>();
        frame->show();
        frame->Form_Load();
        auto* splash = frame->findChild<setup::briskel_splash*>();
        if (!splash)
            return nullptr;
        dialogs().answer_text(QStringLiteral("N"));
        if (afrikaans()) {
            click(splash->chk_lang[1]);
        } else {
            splash->Timer1->setInterval(10);
            splash->Timer1->start();
        }
        if (!QTest::qWaitFor([&] { return frame->findChild<setup::netwerk_data_gidse*>() != nullptr; }, 3000))
            return nullptr;
        return frame->findChild<setup::netwerk_data_gidse*>();
    }
};

std::vector<allowed_change> setup_changes(const tour_case& where)
{
    using c = allowed_change;
    const QString settings = QStringLiteral("ProgramData/KORVANDIS/");
    std::vector<allowed_change> allowed = program_start_changes(where);
    allowed.insert(
        allowed.end(),
        {
            {settings + QStringLiteral("network.ntw"), c::created,
             QStringLiteral("the first start keeps the network file as its network alternative")},
            {settings + QStringLiteral("network.lcl"), c::created,
             QStringLiteral("and as its local alternative, every path on drive C:")},
            {settings + QStringLiteral("briskel.dta"), c::created,
             QStringLiteral("the record of the paths read at the start, with the day")},
            {settings + QStringLiteral("QUORIN-LINK/"), c::created,
             QStringLiteral("the program-folder checks make the settings folders of the suite's programs")},
            {settings + QStringLiteral("networklock.txt"), c::created,
             QStringLiteral("the data-path lock, which the user unlocked and locked again")},
        });
    return allowed;
}

TEST_P(SetupLookTour, LeavesTheDataRootAsItWas)
{
    window_sweep sweep(QStringLiteral("QUORIN-LINK"), afrikaans(), {});
    sweep.answer_modals({{"tavro::kies_drukker", [](QWidget& w) { click(w, QStringLiteral("druk_stop")); }}});
    sweep.set_answer_others(true);
    setup::netwerk_data_gidse* window = start();
    ASSERT_NE(window, nullptr);
    click(window->soek_folders);
    click(window->paths_print);
    for (int turn = 0; turn < 2; ++turn) {
        dialogs().answer_text(QStringLiteral("$lanket$ow"));
        click(window->lock_unlock);
    }
    if (installed()) {
        // OK, then Esc at the print question and at the question that would store the paths.
        dialogs().answer(dialog_answer::no);
        dialogs().answer(dialog_answer::no);
        EXPECT_EQ(program_end_of([&] { click(window->sk_ok); }), 0) << "declining the change ends the program";
    } else {
        EXPECT_EQ(program_end_of([&] { window->close(); }), 0) << "closing the window ends the program";
    }
    expect_shown_windows(
        {"tavro::setup::briskel_splash", "tavro::setup::netwerk_data_gidse", "tavro::kies_drukker"});
    expect_root_as_before(setup_changes(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Workstations, SetupLookTour, ::testing::ValuesIn(tour_cases()), &tour_case_name);

using SetupQuestionTour = SetupLookTour;

// OK with the paths as shown, the print question declined, and Enter at the question whose Yes
// stores the paths, as a user who does not read it answers it: nothing is stored.
TEST_P(SetupQuestionTour, EnterAtTheStoreQuestionKeepsThePaths)
{
    window_sweep sweep(QStringLiteral("QUORIN-LINK"), afrikaans(), {});
    setup::netwerk_data_gidse* window = start();
    ASSERT_NE(window, nullptr);
    dialogs().answer(dialog_answer::no);
    enter_at_questions enter;
    // The program ends in a copy of the test: what was asked is checked there, at its end.
    const auto asked_once_and_declined = [&] {
        ASSERT_EQ(enter.asked().size(), 1) << enter.asked().join(u'\n').toStdString();
        EXPECT_TRUE(enter.asked().front().startsWith(afrikaans() ? QStringLiteral("WIL U DEFNITIEF DIE DATA PAAIE")
                                                                 : QStringLiteral("DO YOU DEFINITELY WISH TO CHANGE")))
            << enter.asked().front().toStdString();
        EXPECT_EQ(enter.answers().front(), dialog_answer::no);
    };
    EXPECT_EQ(program_end_of([&] { click(window->sk_ok); }, asked_once_and_declined), 0)
        << "declining the change ends the program";
    expect_root_as_before(setup_changes(GetParam()));
}

// Both languages, installed, today.
INSTANTIATE_TEST_SUITE_P(Workstations, SetupQuestionTour, ::testing::Values(tour_cases()[2], tour_cases()[3]),
                         &tour_case_name);

using SetupSaveTour = SetupLookTour;

// OK with the paths as shown and Yes at the question that stores them: confirmed without a
// change, the paths are stored as they stand and nothing changes.
TEST_P(SetupSaveTour, ConfirmingThePathsAsShownWritesNothing)
{
    window_sweep sweep(QStringLiteral("QUORIN-LINK"), afrikaans(), {});
    setup::netwerk_data_gidse* window = start();
    ASSERT_NE(window, nullptr);
    dialogs().answer(dialog_answer::no);  // no print-out
    dialogs().answer(dialog_answer::yes); // store the paths
    dialogs().answer(dialog_answer::no);  // no mail
    EXPECT_EQ(program_end_of([&] { click(window->sk_ok); }), 0);
    std::vector<allowed_change> allowed = setup_changes(GetParam());
    const QString year = QString::number(GetParam().year());
    for (const QString& folder :
         {QStringLiteral("KORVANDIS/MEDIA/"), QStringLiteral("KORVANDIS/MEDIA/B") + year + u'/',
          QStringLiteral("KORVANDIS/STOCK/"), QStringLiteral("KORVANDIS/STOCK/V") + year + u'/'})
        allowed.push_back(
            {folder, allowed_change::created,
             QStringLiteral("OK makes the data folders that the paths name and the demo school lacks")});
    expect_root_as_before(allowed);
}

// Both languages, installed, today.
INSTANTIATE_TEST_SUITE_P(Workstations, SetupSaveTour, ::testing::Values(tour_cases()[2], tour_cases()[3]),
                         &tour_case_name);

} // namespace

} // namespace tavro::test
