#pragma once

#include "backup/backup_mnu.h"
#include "backup/backup_splash.h"
#include "backup/startup.h"
#include "platform/suite_path.h"
#include "tests/sweep/window_sweep.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace tavro::test {

// TAVRO-BACKUP installed on the demo school's workstation, started in the language of the test's
// parameter (true for Afrikaans).
class backup_sweep_test : public sweep_test, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        sweep_test::SetUp();
        ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("Program Files (x86)/TAVRO-BACKUP"))));
        set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"), QStringLiteral("TAVRO-BACKUP"));
    }

    void TearDown() override
    {
        frame.reset();
        sweep_test::TearDown();
    }

    bool afrikaans() const { return GetParam(); }

    // As a user starts the program: the frame loads, the splash shows (`at_splash` runs then) and
    // its language button opens the main window; null when it did not open.
    backup::backup_mnu* start(const std::function<void(backup::backup_splash&)>& at_splash = {})
    {
        frame = std::make_unique<backup::startup>();
        frame->Form_Load();
        auto* splash = frame->findChild<backup::backup_splash*>();
        if (!splash)
            return nullptr;
        if (at_splash)
            at_splash(*splash);
        click(splash->chk_lang[afrikaans() ? 1 : 2]);
        if (!QTest::qWaitFor([&] { return main_window() != nullptr; }, 3000))
            return nullptr;
        return main_window();
    }

    // The main window shown now (a restore of the general folder loads it afresh).
    backup::backup_mnu* main_window() const
    {
        return frame ? frame->findChild<backup::backup_mnu*>() : nullptr;
    }

    std::unique_ptr<backup::startup> frame;
};

} // namespace tavro::test
