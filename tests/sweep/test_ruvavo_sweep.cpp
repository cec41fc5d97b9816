// Every window of TAVRO-RUVAVO that a user reaches, opened on the demo school as a user opens
// it and measured in both languages.
#include "tests/look_tour/ruvavo_start.h"
#include "tests/sweep/series_choice.h"
#include "tests/sweep/window_sweep.h"

#include "common/printing/wys_druk_vordering.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "ruvavo/attendance/sk122_d4_prg.h"
#include "ruvavo/attendance/sk417_prg.h"
#include "ruvavo/class_lists/sk125_d2_prg.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/learner_browser/rekords_van_jaar.h"
#include "ruvavo/learner_browser/sk91_opmerkings.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/learner_browser/skl_leerders.h"
#include "ruvavo/mark_lists/gemiddeldes_verander_prg.h"
#include "ruvavo/mark_lists/kies_siklusse_data.h"
#include "ruvavo/mark_lists/sk127_puntelyste_prg.h"
#include "ruvavo/marks_sheet/cycle_gearbox.h"
#include "ruvavo/marks_sheet/sk127_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/program_windows.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/timetables/sk125_rooster.h"
#include "ruvavo/timetables/sk622_prg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <memory>

namespace tavro::test {

namespace {

// Each row holds a window's object name, the part of it concerned, words of the fault and the
// reason it is accepted. "(window)" stands in the second place where the fault concerns the window
// as a whole and not one of its parts. The test hands the table to window_sweep when it builds it,
// so a new exception belongs here, with its reason, and not in the walks below.
const std::vector<excused_fault> excused = {
    {"wys_druk_vordering", "(window)", "was made",
     "the print progress lives for the whole run and takes its texts at each print"},
    {"sk417_prg", "ag_opsies", "covers", "the entries list opens at the clicked day, as a context menu does"},
    {"sk417_prg", "mk_opsies", "covers", "the holiday kinds open at the clicked day, as a context menu does"},
    {"sk127_prg_punte", "slaagvereistes", "covers", "the pass requirements lie on the marks while asked for"},
    {"sk127_prg_punte", "siklus_ratkas", "covers", "the cycle gearbox lies on the marks while asked for"},
    {"sk91_opmerkings", "opmerkings_opsie_raam", "covers",
     "the choice of remarks lies on the editor until a remark is chosen"},
    {"sk411_inlees", "teks_raam", "covers", "the remarks lie on the details while they are open"},
    {"sk91_gesin", "werkbesonderhede", "covers",
     "the work details lie on the parent's boxes while asked for"},
    {"sk91_gesin", "gsn_knd_lys", "covers",
     "the family's learners lie on the family's details while asked for"},
    {"sk412_prg", "(window)", "covers part of the caption",
     "taller than the room below the staff list's caption on the sweep's screen of 800 pixels"},
    {"sk125_d1_opsie5", "ps_teks", "caption",
     "the second text of each pair is printed on cards of the other language, and says so in it"},
    {"sk414_prg", "prs_data_5", "padded",
     "each subject code is followed by its separator, ready for the next"},
    // Grids wider than any window, read by scrolling sideways as the school's lists always were.
    {"sk411_prg", "prs_grid", "its columns run",
     "every staff field a column, each wide enough for its longest value"},
    {"sk417_prg", "afw_grid", "its columns run", "a column for each day of the month"},
    {"sk127_prg_punte", "vak_pnt_grid", "its columns run",
     "a mark and a symbol column for each cycle and test"},
    {"gemiddeldes_verander_prg", "gem_pos_grid", "its columns run", "three columns for each cycle"},
    {"gemiddeldes_verander_prg", "gem_klas_grid", "its columns run", "three columns for each cycle"},
    {"gemiddeldes_verander_prg", "gem_tot_grid", "its columns run", "three columns for each cycle"},
};

// Takes the button by its object name, because the answers below are handed a plain QWidget& and
// do not know the window's own members.
void press(QWidget& window, const char* button) { click(window, QLatin1String(button)); }

// The modal windows met on the way to others, each measured and then answered as a user
// going on would answer it.
std::map<QString, modal_answer> ruvavo_answers()
{
    // The keys are full class names, namespace included. That is what makes the static_cast in the
    // kies_siklusse_data entry sound: the entry is meant for that class alone. Windows answered
    // with OK let the task behind them go on, while those closed by Escape lead no further and are
    // only there to be measured.
    return {
        {"tavro::druk_klas_kies",
         [](QWidget& w) {
             // The first class is selected before OK is pressed, so the form that asked goes on
             // with a class chosen.
             click_item(w.findChild<QAbstractItemView*>(QStringLiteral("klas_lys_0")), 0);
             press(w, "dkk_ok");
         }},
        {"tavro::sk125_d2_opsies", [](QWidget& w) { press(w, "or_ok"); }},
        {"tavro::sk127_puntelyste_opsies", [](QWidget& w) { press(w, "or_ok"); }},
        {"tavro::sk125_d1_opsie4", [](QWidget& w) { close_by_escape(w); }},
        {"tavro::sk125_d1_opsie5", [](QWidget& w) { close_by_escape(w); }},
        {"tavro::sk125_d1_opsie6", [](QWidget& w) { close_by_escape(w); }},
        {"tavro::sk125_d1_opsie7", [](QWidget& w) { close_by_escape(w); }},
        {"tavro::sk1_merk_leerders", [](QWidget& w) { press(w, "merk_ok"); }},
        // Each print goes to the test's printer, so the progress window shows.
        {"tavro::kies_drukker", [](QWidget& w) { press(w, "druk_ok"); }},
        {"tavro::letterhead_chooser", [](QWidget& w) { close_by_escape(w); }},
        {"tavro::card_layout_window", [](QWidget& w) { close_by_escape(w); }},
        {"tavro::sk0_calendar", [](QWidget& w) { close_by_escape(w); }},
        {"tavro::statistics", [](QWidget& w) { close_by_escape(w); }},
        {"tavro::MathCalc", [](QWidget& w) { close_by_escape(w); }},
        {"tavro::kies_siklusse_data", [](QWidget& w) { choose_first_series(static_cast<kies_siklusse_data&>(w)); }},
        {"tavro::sk127_prg_akademies", [](QWidget& w) { close_by_escape(w); }},
    };
}

// The parameter is the language: true runs the sweep in Afrikaans, false in English. The walks run
// in one order within a single test, since each starts from the window that the one before it left
// open. Those that look windows up through the inherited frame cannot be static.
class RuvavoSweep : public ruvavo_sweep_test, public ::testing::WithParamInterface<bool> {
protected:

    // The frame and its splash; the language is picked on the splash; the main menu unlocked.
    sk9_mnu* start(window_sweep& sweep)
    {
        // A new frame replaces the one held before, which the unique_ptr then destroys. Form_Load
        // is called by hand after show(), and the splash is looked up only after it, as a child of
        // the frame.
        frame = std::make_unique<startup>();
        frame->show();
        frame->Form_Load();
        auto* splash = frame->findChild<ruvavo_splash*>();
        EXPECT_NE(splash, nullptr);
        // EXPECT_NE records the failure but does not stop, so the null case has to leave here,
        // before the splash is dereferenced. The caller gets nullptr and ends the test on it.
        if (!splash)
            return nullptr;
        sweep.measure(*splash);
        // Index 1 picks Afrikaans and index 2 English, so the parameter false clicks chk_lang[2].
        click(splash->chk_lang[sweep.afrikaans() ? 1 : 2]);
        // The menu need not exist yet when the click returns. The wait keeps the event loop
        // running and looks again until the menu is a child of the frame, for at most 3000 ms. A
        // time-out is recorded as a failure, and the null check below then leaves.
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->findChild<sk9_mnu*>() != nullptr; }, 3000));
        auto* menu = frame->findChild<sk9_mnu*>();
        if (!menu)
            return nullptr;
        // The locked state has to be measured first, because the entry typed next unlocks the menu
        // and the later walks need it unlocked. The second measurement carries no state name and
        // covers the unlocked menu.
        sweep.measure(*menu, QStringLiteral("locked"));
        QTest::keyClicks(menu->ww_data, QStringLiteral("tulco"));
        click(menu->ww_ok);
        sweep.measure(*menu);
        return menu;
    }

    static void walk_menu(window_sweep& sweep, sk9_mnu& menu)
    {
        // The time-out panel is a state of the menu itself, not a window of its own, so the menu
        // is measured again after the click. The panel must be gone before the next step uses the
        // menu.
        measure_after(sweep, menu, QStringLiteral("time-out"), [&] { click(menu.timeout); });
        click(menu.ww_ok); // the panel goes at any entry
        QTest::mouseClick(menu.os_naam, Qt::LeftButton); // the system information, answered
    }

    void walk_learners(window_sweep& sweep, sk9_mnu& menu)
    {
        // The first function opens the window and the second works in it while it is open. The
        // chooser's walk ends by confirming grade 11, which is what brings up the learner browser
        // looked for next.
        in_modal(sweep, "tavro::graad_jaar", [&] { click(menu.sk9_menu[1]); },
                 [&](QWidget& chooser) { walk_chooser(sweep, static_cast<graad_jaar&>(chooser), QStringLiteral("11")); });
        auto* browser = static_cast<sk91_prg*>(shown_window("tavro::sk91_prg"));
        // ASSERT_NE leaves only this function. The test records the failure and still goes on to
        // the staff walk.
        ASSERT_NE(browser, nullptr);
        sweep.measure(*browser);
        // The learner list with a learner selected, then the learner shown.
        click_item(browser->ppl_grid, 1, 1);
        sweep.measure(*browser, QStringLiteral("selected"));
        measure_after(sweep, *browser, QStringLiteral("learner"), [&] { double_click_item(browser->ppl_grid, 1, 1); });
        // Each number is the index of a button in alg_opsies, paired with the class of the window
        // it opens: button 5, for example, opens sk91_gedrag. Button 3 is left out here because
        // the marks sheet has a longer walk of its own below.
        const std::pair<int, const char*> pages[] = {{1, "tavro::sk91_medies"}, {2, "tavro::sk91_gesin"},
                                                     {5, "tavro::sk91_gedrag"}, {6, "tavro::sk91_buitemuurs"},
                                                     {7, "tavro::sk91_opmerkings"}};
        for (const auto& [button, page] : pages) {
            // Each page is measured as it opens, walked, and then closed by Escape, so that the
            // browser is free for the next button.
            in_modal(sweep, page, [&] { click(browser->alg_opsies[std::size_t(button)]); },
                     [&](QWidget& w) {
                         sweep.measure(w);
                         walk_learner_page(sweep, w);
                         close_by_escape(w);
                     });
        }
        in_modal(sweep, "tavro::sk127_prg_punte", [&] { click(browser->alg_opsies[3]); },
                 [&](QWidget& w) { walk_marks_sheet(sweep, w); });
        click(browser->calculator);
        // The block runs only if the calculator is still on the screen once the click has
        // returned. The table of answers also has an entry for this class, for the times it comes
        // up as a modal window.
        if (QWidget* calculator = shown_window("tavro::MathCalc")) {
            sweep.measure(*calculator);
            close_by_escape(*calculator);
        }
        walk_reports(sweep, *browser);
        // A new grade: the chooser again, this time for the grade averages.
        in_modal(sweep, "tavro::graad_jaar", [&] { click(browser->nuwe_graad_klas); },
                 [&](QWidget& chooser) { walk_grade_averages(sweep, static_cast<graad_jaar&>(chooser)); });
        // The browser is looked up afresh and the pointer from above is not used again, because
        // asking for a new grade may have replaced or closed the window it points to. If no
        // browser is shown there is nothing to leave.
        if (auto* again = static_cast<sk91_prg*>(shown_window("tavro::sk91_prg")))
            click(again->admin_exit);
    }

    // The chooser, its school-wide learner list and the year records before it; then the grade.
    static void walk_chooser(window_sweep& sweep, graad_jaar& chooser, const QString& grade)
    {
        sweep.measure(chooser);
        // The list shows once the year is chosen and its dialog gone.
        const auto listed = expect_modal(sweep, "tavro::skl_leerders", [&](QWidget& list) {
            sweep.measure(list);
            click_item(static_cast<skl_leerders&>(list).ppl_grid, 1, 1);
            sweep.measure(list, QStringLiteral("selected"));
            close_by_escape(list);
        });
        // The learner list opens as a result of this step, so its expectation is set up
        // beforehand. Double-clicking the first year chooses it and closes the year dialog, and
        // only then can the list appear.
        in_modal(sweep, "tavro::rekords_van_jaar", [&] { QTest::mouseClick(chooser.soek_leerders, Qt::LeftButton); },
                 [&](QWidget& year) {
                     sweep.measure(year);
                     double_click_item(static_cast<rekords_van_jaar&>(year).rekords_jaar_lys, 0);
                 });
        // Waiting for the list here keeps the order: the grade is typed only after the list has
        // been shown, measured and closed.
        expect_shown(sweep, "tavro::skl_leerders", listed);
        // Selecting the old text makes the typed grade replace it. Without this, a box that
        // already held 10 could end up as 1011 when 11 is typed.
        chooser.gj_data[1]->selectAll();
        QTest::keyClicks(chooser.gj_data[1], grade);
        click(chooser.gj_ok);
    }

    static void walk_grade_averages(window_sweep& sweep, graad_jaar& chooser)
    {
        // The grade is entered as in walk_chooser, but gj_nutsprogramme is clicked in place of
        // gj_ok, which opens the grade averages instead of the learner browser.
        chooser.gj_data[1]->selectAll();
        QTest::keyClicks(chooser.gj_data[1], QStringLiteral("11"));
        in_modal(sweep, "tavro::gemiddeldes_verander_prg", [&] { click(chooser.gj_nutsprogramme); },
                 [&](QWidget& w) {
                     auto& averages = static_cast<gemiddeldes_verander_prg&>(w);
                     sweep.measure(averages);
                     // A grade without subjects leaves the list empty, and then there is no row 0
                     // to click, so the subject state is skipped.
                     if (averages.vak_name->count() > 0)
                         measure_after(sweep, averages, QStringLiteral("subject"), [&] { click_item(averages.vak_name, 0); });
                     click(averages.calculator); // measured and closed as it shows
                     click(averages.admin_exit);
                 });
    }

    static void walk_learner_page(window_sweep& sweep, QWidget& page)
    {
        // The boxes are probed on whichever page is given. The object name then tells which page
        // it is, and only the family and remarks pages have further states to open.
        probe_boxes(sweep, page);
        if (page.objectName() == u"sk91_gesin")
            measure_after(sweep, page, QStringLiteral("learners"),
                          [&] { click(page, QStringLiteral("wys_leerders")); });
        if (page.objectName() == u"sk91_opmerkings") {
            auto& remarks = static_cast<sk91_opmerkings&>(page);
            // The options count from 1. One that is hidden or disabled cannot be chosen by a user
            // either, so it is passed over. For the others, oor_ok opens the editor and teks_ok
            // leaves it, which must happen before the next option can be picked.
            for (int option = 1; option <= 5; ++option) {
                if (!remarks.oor_opsie[std::size_t(option)]->isVisible() || !remarks.oor_opsie[std::size_t(option)]->isEnabled())
                    continue;
                click(remarks.oor_opsie[std::size_t(option)]);
                measure_after(sweep, remarks, QStringLiteral("editor %1").arg(option), [&] { click(remarks.oor_ok); });
                click(remarks.teks_ok);
            }
        }
    }

    static void walk_marks_sheet(window_sweep& sweep, QWidget& w)
    {
        auto& sheet = static_cast<sk127_prg_punte&>(w);
        sweep.measure(sheet);
        // The first subject's cycle gearbox, and the promotion row's override list.
        measure_after(sweep, sheet, QStringLiteral("cycle gearbox"),
                      [&] { click_item(sheet.vak_pnt_grid, 1, 6, Qt::RightButton); });
        // The gearbox lies over the marks grid, so it is confirmed away before the grid is
        // double-clicked for the override list.
        click(sheet.siklus_ratkas->sr_ok);
        measure_after(sweep, sheet, QStringLiteral("override list"),
                      [&] { double_click_item(sheet.vak_pnt_grid, sheet.grids().promotion_row, 6); });
        // The list may stay hidden or have no entries for this learner, and an item is
        // double-clicked only when there is one to hit.
        if (sheet.pbt_lys->isVisible() && sheet.pbt_lys->count() > 0)
            double_click_item(sheet.pbt_lys, 0); // its question, answered No
        // These buttons change the sheet itself, so it is measured again after each. The buttons
        // of the next loop open windows of their own, which the table of answers deals with. In
        // both loops a button that is absent or hidden is skipped.
        for (const char* button : {"vertoon_slaagvereistes", "wys_ander_vakke"})
            if (auto* b = sheet.findChild<QPushButton*>(QLatin1String(button)); b && b->isVisible())
                measure_after(sweep, sheet, QLatin1String(button), [&] { click(b); });
        for (const char* button : {"akademiese_info", "wys_calculator", "druk_grid"})
            if (auto* b = sheet.findChild<QPushButton*>(QLatin1String(button)); b && b->isVisible())
                click(b); // measured and answered as they show
        close_by_escape(sheet);
    }

    // Every report of the chooser, each form with its dialogs up to the printer choice.
    static void walk_reports(window_sweep& sweep, sk91_prg& browser)
    {
        // The number completes the name of the button in the chooser, so kind 8 clicks dr_opsie_8
        // and expects a sk125_d2_prg. Several kinds share a form class, which is why each kind has
        // its own walk and its own state name. A new report needs a row here to be swept.
        const std::pair<int, const char*> reports[] = {
            {1, "tavro::sk125_d1_prg"},  {2, "tavro::sk125_d1_prg"},  {5, "tavro::sk125_d1_prg"},
            {6, "tavro::sk125_d1_prg"},  {7, "tavro::sk125_d1_prg"},  {8, "tavro::sk125_d2_prg"},
            {9, "tavro::sk125_d2_prg"},  {10, "tavro::sk125_rooster"}, {11, "tavro::sk127_puntelyste_prg"},
            {12, "tavro::sk122_d4_prg"}};
        for (const auto& [kind, form_class] : reports) {
            click(browser.task_options[5]);
            auto* chooser = static_cast<l_ruvavo_kies_druk*>(shown_window("tavro::l_ruvavo_kies_druk"));
            ASSERT_NE(chooser, nullptr);
            // The chooser is opened anew for each report but looks the same each time, so it is
            // measured once, with the first row.
            if (kind == 1)
                sweep.measure(*chooser);
            // A form that runs its lists as it loads is gone when the click returns: it is
            // measured as it shows.
            const QString watched = QString::fromLatin1(form_class);
            // The watch has to be set before the click, since a form that runs at once has come
            // and gone by the time the click returns. The check below then accepts a form that was
            // watched, and fails only if it never showed.
            sweep.watch(watched);
            click(*chooser, QStringLiteral("dr_opsie_%1").arg(kind));
            QWidget* form = shown_window(form_class);
            if (!form) {
                EXPECT_TRUE(sweep.was_watched(watched)) << "report " << kind << " showed no " << form_class;
                continue;
            }
            const QString state = QStringLiteral("report %1").arg(kind);
            sweep.measure(*form, state);
            walk_report_form(sweep, *form, state);
            // The form is looked up again by its class because its walk may have ended with the
            // form closing itself, and the earlier pointer would then be of no use.
            if (QWidget* still = shown_window(form_class))
                still->close();
        }
    }

    static void walk_report_form(window_sweep& sweep, QWidget& form, const QString& state)
    {
        // Printing: the learner selection, the options and the printer choice, answered; a
        // form may close itself when its run ends.
        const QPointer<QWidget> alive(&form);
        // The names cover the buttons of several report forms, tried in this order; a form has
        // only some of them. A click can also close or destroy the form, so the guarded pointer is
        // checked before each search. The state name grows with the button, as in "report 8
        // print_grid".
        for (const char* button : {"sk_ok_0", "sk_ok_1", "dr_ok", "vak_name_ok", "print_grid"}) {
            if (!alive)
                return;
            if (auto* b = form.findChild<QPushButton*>(QLatin1String(button)); b && b->isVisible() && b->isEnabled())
                measure_after(sweep, form, state + u' ' + QLatin1String(button), [&] { click(b); });
        }
    }

    void walk_staff(window_sweep& sweep, sk9_mnu& menu)
    {
        click(menu.sk9_menu[2]);
        auto* browser = frame->findChild<sk411_prg*>();
        ASSERT_NE(browser, nullptr);
        sweep.measure(*browser, QStringLiteral("educators"));
        // The button switches the list between educators and employees. The second click switches
        // it back, so that the register and the search for Smit below work on the list of
        // educators.
        measure_after(sweep, *browser, QStringLiteral("employees"), [&] { click(browser->personeel_tipe); });
        click(browser->personeel_tipe);
        in_modal(sweep, "tavro::sk417_prg", [&] { click(browser->alg_opsies[6]); },
                 [&](QWidget& w) { walk_register(sweep, static_cast<sk417_prg&>(w)); });
        // Smit's time-table holds a period under an extraordinary one.
        const QList<QTreeWidgetItem*> smit = browser->prs_grid->findItems(QStringLiteral("Smit"), Qt::MatchExactly, 3);
        // findItems without the recursive flag returns top-level items only, so the index is a
        // valid row. If nobody by that surname is listed, the first row is opened instead and the
        // walk still goes on.
        const int row = smit.isEmpty() ? 0 : browser->prs_grid->indexOfTopLevelItem(smit.front());
        in_modal(sweep, "tavro::sk411_inlees", [&] { double_click_item(browser->prs_grid, row, 3); },
                 [&](QWidget& details) { walk_general_details(sweep, static_cast<sk411_inlees&>(details)); });
        click(browser->staff_exit);
    }

    void walk_general_details(window_sweep& sweep, sk411_inlees& details)
    {
        sweep.measure(details);
        probe_boxes(sweep, details);
        measure_after(sweep, details, QStringLiteral("remarks"), [&] { QTest::mouseClick(details.opmerkings, Qt::LeftButton); });
        const char* pages[] = {"tavro::sk412_prg", "tavro::sk413_prg", "tavro::sk414_prg", "tavro::sk415_prg",
                               "tavro::sk416_prg"};
        // Button numbers start at 1 and the array at 0: page 1 opens pages[0], sk412_prg, and page
        // 5 opens pages[4], sk416_prg. Buttons 6 and 7 follow separately, as the register and the
        // time-table have walks of their own.
        for (int page = 1; page <= 5; ++page) {
            in_modal(sweep, pages[page - 1], [&] { click(details.alg_opsies[std::size_t(page)]); },
                     [&](QWidget& window) {
                         sweep.measure(window);
                         walk_staff_page(sweep, window);
                         close_by_escape(window);
                     });
        }
        in_modal(sweep, "tavro::sk417_prg", [&] { click(details.alg_opsies[6]); },
                 [&](QWidget& w) { walk_register(sweep, static_cast<sk417_prg&>(w)); });
        in_modal(sweep, "tavro::sk622_prg", [&] { click(details.alg_opsies[7]); },
                 [&](QWidget& w) { walk_staff_time_table(sweep, static_cast<sk622_prg&>(w)); });
        // Esc leaves the remarks first, then the window.
        close_by_escape(details);
        close_by_escape(details);
    }

    // The states of a page: each grid's row opened for editing, its lists and choosers.
    static void walk_staff_page(window_sweep& sweep, QWidget& page)
    {
        // This page has two screens. The second is measured and its boxes probed, then the first
        // is brought back so that the common probe below works on it.
        if (page.objectName() == u"sk412_prg") {
            measure_after(sweep, page, QStringLiteral("screen 2"), [&] { click(page, QStringLiteral("screen_next")); });
            probe_boxes(sweep, page);
            click(page, QStringLiteral("screen_prev"));
        }
        probe_boxes(sweep, page);
        if (page.objectName() == u"sk414_prg") {
            auto* grid = page.findChild<QTableWidget*>(QStringLiteral("kwl_grid_0"));
            measure_after(sweep, page, QStringLiteral("qualification row"), [&] { click_item(grid, 0); });
            // The row clicked above is open for editing now, and each of the three buttons shows
            // another list for it. The boxes are probed again afterwards, since the open row
            // brings up boxes that the first probe could not reach.
            for (int k = 1; k <= 3; ++k)
                measure_after(sweep, page, QStringLiteral("qualification list %1").arg(k),
                              [&] { click(page, QStringLiteral("kw_opsie_%1").arg(k)); });
            probe_boxes(sweep, page);
            auto* subjects = page.findChild<QTableWidget*>(QStringLiteral("kwl_grid_1"));
            if (subjects->isVisible())
                measure_after(sweep, page, QStringLiteral("subject row"), [&] { click_item(subjects, 0); });
        }
        // The names belong to grids of different pages; a page without one of them, or with it
        // hidden, passes straight on. A click on the first row opens it for editing, which is then
        // measured under a name such as "vak_grid row".
        for (const char* grid_name : {"aan_grid", "skl_grid", "vak_grid", "b_m_grid", "b_o_grid"}) {
            auto* grid = page.findChild<QTableWidget*>(QLatin1String(grid_name));
            if (!grid || !grid->isVisible())
                continue;
            measure_after(sweep, page, QLatin1String(grid_name) + QStringLiteral(" row"), [&] { click_item(grid, 0); });
            probe_boxes(sweep, page);
            // The open row is confirmed with the first OK button that is visible, and the loop
            // stops there so that only one is pressed. This ends the editing before the next grid
            // is tried.
            for (const char* ok : {"data_ok", "jre_ok"}) {
                if (auto* b = page.findChild<QPushButton*>(QLatin1String(ok)); b && b->isVisible()) {
                    click(b);
                    break;
                }
            }
        }
    }

    static void walk_register(window_sweep& sweep, sk417_prg& reg)
    {
        // The steps build on each other: the register opens on its list of months, a month has to
        // be opened before a day in afw_grid can be right-clicked, and the calendar has to be
        // shown before one of its days can be double-clicked.
        sweep.measure(reg, QStringLiteral("months"));
        measure_after(sweep, reg, QStringLiteral("month"), [&] { double_click_item(reg.maand_lys, 2); });
        measure_after(sweep, reg, QStringLiteral("entries"), [&] { click_item(reg.afw_grid, 2, 3, Qt::RightButton); });
        measure_after(sweep, reg, QStringLiteral("calendar"), [&] { click(reg.task_options[1]); });
        measure_after(sweep, reg, QStringLiteral("holiday kinds"), [&] { double_click_item(reg.maand_kalender, 2, 2); });
        QTest::keyClick(&reg, Qt::Key_Escape); // the register goes; it opens again below
    }

    static void walk_staff_time_table(window_sweep& sweep, sk622_prg& table)
    {
        sweep.measure(table);
        // The list is really printed here, on the printer confirmed by the kies_drukker answer, so
        // this step too leaves its texts in the progress window.
        click(table.task_options[3]); // the printer choice, answered
        close_by_escape(table);
    }
};

TEST_P(RuvavoSweep, EveryWindowFitsItsTexts)
{
    // The answers are registered before the program is started, so that a modal window met at any
    // later click finds its answer ready and does not hold up the run.
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), GetParam(), excused);
    sweep.answer_modals(ruvavo_answers());
    sk9_mnu* menu = start(sweep);
    ASSERT_NE(menu, nullptr);
    walk_menu(sweep, *menu);
    walk_learners(sweep, *menu);
    walk_staff(sweep, *menu);
    // The progress window shows only while a print runs, with no pause to measure it in: it is
    // measured as the last print left it.
    wys_druk_vordering* progress = print_progress_window();
    // The printer's name is filled in by a print. If it is empty, no print took place on the way,
    // and measuring the window would say nothing about its texts in use, so the test stops here.
    ASSERT_FALSE(progress->findChild<QLabel*>(QStringLiteral("wdv_drukker"))->text().isEmpty()) << "nothing printed";
    progress->show();
    sweep.measure(*progress, QStringLiteral("last print"));
    // The progress window outlives this test, so it is hidden again and does not stay on the
    // screen for the run in the other language.
    progress->hide();
    // The faults are judged once, after the last window, so that a fault in an early window does
    // not keep the later ones from being measured.
    expect_no_faults(sweep);
}

// The two values make two tests, and the function gives each a readable ending: false becomes
// Languages/RuvavoSweep.EveryWindowFitsItsTexts/English, and true ends in Afrikaans. Either can be
// run alone by filtering on that name.
INSTANTIATE_TEST_SUITE_P(Languages, RuvavoSweep, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Afrikaans" : "English";
                         });

} // namespace

} // namespace tavro::test
