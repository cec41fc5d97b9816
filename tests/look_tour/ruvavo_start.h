#pragma once

#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/program_windows.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "tests/sweep/window_sweep.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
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

// LEARNER DETAILS of the main menu, the grade typed over the one its chooser shows, and OK: the
// grade's browser shows.
inline void open_grade(window_sweep& sweep, sk9_mnu& menu, const QString& grade)
{
    in_modal(
        sweep, "tavro::graad_jaar", [&] { click(menu.sk9_menu[1]); },
        [&grade](QWidget& w) {
            auto& chooser = static_cast<graad_jaar&>(w);
            chooser.gj_data[1]->selectAll();
            QTest::keyClicks(chooser.gj_data[1], grade);
            click(chooser.gj_ok);
        });
}

// The demo school with TAVRO-RUVAVO's windows in place; the program's frame lives for the test.
class ruvavo_sweep_test : public sweep_test {
protected:
    void SetUp() override
    {
        sweep_test::SetUp();
        install_ruvavo_windows();
    }
    void TearDown() override
    {
        frame.reset();
        sweep_test::TearDown();
    }

    std::unique_ptr<startup> frame;
};

// A mark typed into the first cell of the marks sheet that takes one, and stored with Enter.
inline void type_first_mark(sk127_prg_punte& sheet)
{
    QTableWidget* grid = sheet.vak_pnt_grid;
    for (int column = 1; column < grid->columnCount() && !sheet.punt_raam->isVisible(); ++column) {
        grid->setCurrentCell(1, column);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_5);
    }
    ASSERT_TRUE(sheet.punt_raam->isVisible());
    QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
}

} // namespace tavro::test
