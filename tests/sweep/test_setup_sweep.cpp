// Every window of QUORIN-LINK that a user reaches, opened on the demo school as a user opens it
// and measured in both languages.
#include "tests/sweep/window_sweep.h"

#include "platform/suite_path.h"
#include "setup/briskel_splash.h"
#include "setup/netwerk_data_gidse.h"
#include "setup/startup.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tavro::test {

namespace {

const std::vector<excused_fault> excused = {
};

class SetupSweep : public sweep_test, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        sweep_test::SetUp();
        set_default_dialog_title(QStringLiteral("QUORIN-LINK"));
        install_program(QStringLiteral("Program Files (x86)/TAVRO-SETUP/QUORIN-LINK"));
        set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-SETUP"), QStringLiteral("QUORIN-LINK"));
    }

    void TearDown() override
    {
        frame.reset();
        sweep_test::TearDown();
    }

    std::unique_ptr<setup::startup> frame;
};

TEST_P(SetupSweep, EveryWindowFitsItsTexts)
{
    window_sweep sweep(QStringLiteral("QUORIN-LINK"), GetParam(), excused);
    sweep.answer_modals({{"tavro::kies_drukker", [](QWidget& w) { click(w, QStringLiteral("druk_stop")); }}});
    frame = std::make_unique<setup::startup>();
    frame->show();
    frame->Form_Load();
    auto* splash = frame->findChild<setup::briskel_splash*>();
    ASSERT_NE(splash, nullptr);
    sweep.measure(*splash);
    // The network-or-local question of the load: the network set-up.
    dialogs().answer_text(QStringLiteral("N"));
    click(splash->chk_lang[GetParam() ? 1 : 2]);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->findChild<setup::netwerk_data_gidse*>() != nullptr; }, 3000));
    auto* window = frame->findChild<setup::netwerk_data_gidse*>();
    sweep.measure(*window);
    measure_after(sweep, *window, QStringLiteral("folders found"), [&] { click(window->soek_folders); });
    click(window->paths_print); // the printer choice, measured and stopped
    dialogs().answer_text(QStringLiteral("$lanket$ow"));
    measure_after(sweep, *window, QStringLiteral("unlocked"), [&] { click(window->lock_unlock); });

    expect_no_faults(sweep);
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupSweep, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Afrikaans" : "English";
                         });

} // namespace

} // namespace tavro::test
