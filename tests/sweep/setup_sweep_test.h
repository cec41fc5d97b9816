#pragma once

#include "platform/suite_path.h"
#include "setup/briskel_splash.h"
#include "setup/netwerk_data_gidse.h"
#include "setup/startup.h"
#include "tests/sweep/window_sweep.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace tavro::test {

// QUORIN-LINK installed on the demo school's workstation, started in the language of the test's
// parameter (true for Afrikaans).
class setup_sweep_test : public sweep_test, public ::testing::WithParamInterface<bool> {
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

    bool afrikaans() const { return GetParam(); }

    // As a user starts the program: the frame loads, the splash shows (`at_splash` runs then), its
    // language button opens the data-path window, and the network-or-local question at its load
    // is answered with the network set-up; null when the window did not open.
    setup::netwerk_data_gidse* start(const std::function<void(setup::briskel_splash&)>& at_splash = {})
    {
        frame = std::make_unique<setup::startup>();
        frame->show();
        frame->Form_Load();
        auto* splash = frame->findChild<setup::briskel_splash*>();
        if (!splash)
            return nullptr;
        if (at_splash)
            at_splash(*splash);
        dialogs().answer_text(QStringLiteral("N"));
        click(splash->chk_lang[afrikaans() ? 1 : 2]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!QTest::qWaitFor([&] { return frame->findChild<setup::netwerk_data_gidse*>() != nullptr; }, 3000))
            return nullptr;
        return frame->findChild<setup::netwerk_data_gidse*>();
    }

    std::unique_ptr<setup::startup> frame;
};

} // namespace tavro::test
