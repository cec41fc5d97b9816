#pragma once

#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "tests/sweep/window_sweep.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tavro::test {

// From the splash, as a user starts TAVRO-RUVAVO: the language button, the password on the main
// menu. The menu, or null when the program did not reach it.
inline sk9_mnu* start_ruvavo(std::unique_ptr<startup>& frame, bool afrikaans)
{
    frame = std::make_unique<startup>();
    frame->show();
    frame->Form_Load();
    auto* splash = frame->findChild<ruvavo_splash*>();
    if (!splash)
        return nullptr;
    click(splash->chk_lang[afrikaans ? 1 : 2]);
    if (!QTest::qWaitFor([&] { return frame->findChild<sk9_mnu*>() != nullptr; }, 3000))
        return nullptr;
    auto* menu = frame->findChild<sk9_mnu*>();
    QTest::keyClicks(menu->ww_data, QStringLiteral("tulco"));
    click(menu->ww_ok);
    return menu;
}

} // namespace tavro::test
