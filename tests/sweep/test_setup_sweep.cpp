// Every window of QUORIN-LINK that a user reaches, opened on the demo school as a user opens it
// and measured in both languages.
#include "tests/sweep/setup_sweep_test.h"
#include "tests/sweep/press_walk.h"

#include "platform/suite_path.h"
#include "setup/briskel_splash.h"
#include "setup/netwerk_data_gidse.h"
#include "setup/startup.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace tavro::test {

namespace {

const std::vector<excused_fault> excused = {
};

using SetupSweep = setup_sweep_test;

TEST_P(SetupSweep, EveryWindowFitsItsTexts)
{
    window_sweep sweep(QStringLiteral("QUORIN-LINK"), GetParam(), excused);
    sweep.answer_modals({{"tavro::kies_drukker", [](QWidget& w) { click(w, QStringLiteral("druk_stop")); }}});
    setup::netwerk_data_gidse* window = start([&](setup::briskel_splash& splash) { sweep.measure(splash); });
    ASSERT_NE(window, nullptr);
    sweep.measure(*window);
    measure_after(sweep, *window, QStringLiteral("folders found"), [&] { click(window->soek_folders); });
    click(window->paths_print); // the printer choice, measured and stopped
    dialogs().answer_text(QStringLiteral("$lanket$ow"));
    measure_after(sweep, *window, QStringLiteral("unlocked"), [&] { click(window->lock_unlock); });

    expect_no_faults(sweep);
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupSweep, ::testing::Values(false, true), &language_name);

// Every control of QUORIN-LINK's window acts on its key (see press_walk), in English: a press that
// ends the program starts it again.
class SetupPresses : public setup_sweep_test {};

TEST_P(SetupPresses, EveryControlActsOnItsKey)
{
    window_sweep sweep(QStringLiteral("QUORIN-LINK"), GetParam(), {});
    sweep.answer_modals({});
    press_walk walk(sweep, QStringLiteral("netwerk_data_gidse"));
    const QStringList faults = walk.walk([&](const std::function<void(QWidget&)>& steps) {
        auto* window = frame ? frame->findChild<setup::netwerk_data_gidse*>() : nullptr;
        if (!window || !window->isVisible()) {
            frame.reset();
            window = start();
        }
        ASSERT_NE(window, nullptr);
        steps(*window);
    });
    EXPECT_GT(walk.pressed().size(), 3) << "the walk pressed too little";
    EXPECT_TRUE(faults.isEmpty()) << "Controls that act on a click and not on their key:\n"
                                  << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(English, SetupPresses, ::testing::Values(false), &language_name);

} // namespace

} // namespace tavro::test
