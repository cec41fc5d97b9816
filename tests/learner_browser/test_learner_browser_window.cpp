/*
 * Drives the learner browser through its widgets, as a user would, and checks the rows, captions,
 * dialogs and global values that result. A typical test opens the window with the fixture's
 * helpers, double-clicks a learner's row and reads the public widgets back. A modal window holds
 * up the click that opens it, so the steps meant for it are queued on a zero timer beforehand and
 * run inside its event loop. Dialogs are answered and recorded by test::dialogs(), which needs an
 * answer queued before the step that asks. Values such as current_learner_number, cycle_count and
 * sk9_mnu::learner_browser are shared with the program, not held by a test.
 */
#include "common/datafiles/random_file.h"
#include "common/datafiles/table_templates.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/windows/controls.h"
#include "platform/dbase/dbase_table.h"
#include "ruvavo/learner_browser/browser_code_lists.h"
#include "ruvavo/learner_browser/learner_detail_panel.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/shell/MathCalc.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/idle_lock_screen.h"
#include "ruvavo/shell/startup.h"
#include "tests/learner_browser/browser_window_test.h"
#include "tests/support/window_system.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>

using namespace tavro;

namespace {

class LearnerBrowser : public test::browser_window_test {};

// Trimmed, so the comparisons do not depend on blanks around the value. The index goes straight to
// the subscript and has to be a valid one.
QString box(sk91_prg* b, int index)
{
    return b->data_raam->ppl_data[static_cast<std::size_t>(index)]->text().trimmed();
}

// Left untrimmed: the expected tooltip has to match to the last blank.
QString tip(sk91_prg* b, int index)
{
    return b->data_raam->ppl_data[static_cast<std::size_t>(index)]->toolTip();
}

} // namespace

TEST_F(LearnerBrowser, ListsTheChosenGradesLearners)
{
    // A QPointer turns null by itself if the window is destroyed, so the check that follows also
    // catches a window that opened and went away.
    QPointer<sk91_prg> b = open_browser();
    ASSERT_FALSE(b.isNull());
    EXPECT_TRUE(grade_year_chosen);
    EXPECT_TRUE(b->ppl_grid->isVisible());
    EXPECT_EQ(rows_of(b)->rowCount(), 6);
    EXPECT_EQ(rows_of(b)->text(0, 1), "BOTHA, Anna Marie") << "sorted on the names";
    EXPECT_EQ(b->admin_ops->text(), "LEARNER DETAILS");
    EXPECT_EQ(b->dir_disp->text(), "GR. 11/2025");
    EXPECT_EQ(b->windowTitle(), "TAVRO-ADMIN  *  GR. 11/2025 (C:\\KORVANDIS\\ADMIN)");
    EXPECT_TRUE(b->options_frame->isVisible());
    EXPECT_TRUE(b->opsie_raam->isVisible());
    EXPECT_FALSE(b->data_raam->isVisible());
    // The buttons are numbered from 1, in step with the page numbers; the loop leaves index 0
    // alone.
    for (int i = 1; i <= 7; ++i)
        EXPECT_FALSE(b->alg_opsies[static_cast<std::size_t>(i)]->isEnabled()) << "no learner shown yet";
    // Zero stands for no learner shown; a double click on a row puts the learner's number here.
    EXPECT_EQ(current_learner_number, 0);
    EXPECT_EQ(browser_lists().span_lys.first(), "R1:RUGBY 1STE SPAN");
    EXPECT_FALSE(browser_lists().beroep_lys.isEmpty());
    EXPECT_TRUE(test::dialogs().calls().empty());
}

// A learner the row check refuses (admission number 0, a surname that is no capital A to Z) is
// named with the reason, once a run, as a print run names the photos it could not print; a row
// blanked on purpose names no learner and is left out without a word.
TEST_F(LearnerBrowser, LearnersTheListLeavesOutAreNamed)
{
    {
        // The block limits the exclusive handle to the preparation, before the browser reads the
        // same file.
        const auto t = dbase_table::open(QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1125\\ppl_cmp.dbf"),
                                         dbase_open_mode::exclusive);
        // Entry n is applied to row n: the first row gets number 0, the second a surname with a
        // small first letter, the third an empty surname. The loop moves the table on together
        // with its counter.
        const std::pair<const char*, value> changes[] = {
            {"PD_T_NR", value(0)}, {"PD_VAN", value(QStringLiteral("de Wet"))}, {"PD_VAN", value(QString())}};
        for (int row = 0; row < 3; ++row, t->move_next()) {
            t->edit();
            t->set_field(QLatin1String(changes[row].first), changes[row].second);
            // The third row loses its name as well as its surname, which makes it the blanked row
            // that goes unmentioned.
            if (row == 2)
                t->set_field(u"PD_NAME", value(QString()));
            t->update();
        }
    }
    QPointer<sk91_prg> b = open_browser();
    ASSERT_FALSE(b.isNull());
    // Six sample learners less the three changed ones; the message accounts for two of those
    // three.
    EXPECT_EQ(rows_of(b)->rowCount(), 3);
    ASSERT_EQ(test::dialogs().texts().size(), 1);
    const QString text = test::dialogs().texts()[0];
    EXPECT_TRUE(text.startsWith(u"THE LIST LEAVES OUT THESE LEARNERS OF C:\\KORVANDIS\\ADMIN\\L1125\\PPL_CMP.DBF:\r\n\r\n"
                                u"ROW 1: "))
        << text.toStdString();
    // One fragment spans the end of the first line and the start of the second, so it also checks
    // that the two lines follow each other in table order.
    EXPECT_TRUE(text.contains(u" (ADMISSION NUMBER 0)\r\nROW 2: de Wet, ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u" (THE SURNAME DOES NOT BEGIN WITH A CAPITAL A TO Z)")) << text.toStdString();

    // Cleared so that the last check sees just the dialogs of the second opening.
    test::dialogs().clear();
    b->admin_exit->click();
    QPointer<sk91_prg> again = open_browser();
    ASSERT_FALSE(again.isNull());
    EXPECT_TRUE(test::dialogs().texts().isEmpty()) << "named once a run";
}

TEST_F(LearnerBrowser, DoubleClickShowsTheLearnerWithPhotoAndCodeTooltips)
{
    sk91_prg* b = open_browser();
    ASSERT_NE(b, nullptr);
    // The list is sorted on names, so the row is looked up by learner number instead of being
    // assumed.
    double_click_row(b, row_of(b, QStringLiteral("1001")));

    EXPECT_TRUE(b->data_raam->isVisible());
    EXPECT_FALSE(b->ppl_grid->isVisible());
    EXPECT_EQ(current_learner_number, 1001);
    EXPECT_EQ(b->admin_titel->text(), "BOTHA ANNA MARIE (1001)");
    EXPECT_EQ(box(b, 2), "BOTHA");
    EXPECT_EQ(box(b, 24), "ANNA");
    EXPECT_EQ(box(b, 4), "1001");
    // 080101 is the birth date 2008.01.01 as year, month and day; 5000080 follows it, which makes
    // thirteen digits.
    EXPECT_EQ(box(b, 5), "0801015000080") << "birth date and the seven stored digits";
    EXPECT_EQ(box(b, 6), "2024.01.15");
    EXPECT_EQ(box(b, 11), "MEV AB BOTHA");
    // The tooltips give a code and its text from the code lists, joined by a colon.
    EXPECT_EQ(tip(b, 9), "11A:MNR J. SMIT");
    EXPECT_EQ(tip(b, 10), "111:MEV D. FOURIE");
    EXPECT_EQ(tip(b, 16), "R1:RUGBY 1STE SPAN");
    EXPECT_EQ(tip(b, 23), "S01:LAERSKOOL KORVANDIS");
    // The entry for no class starts with three blanks, as wide as a real code such as 11A.
    EXPECT_EQ(browser_lists().klas_lys.first(), "   :NO CLASS");
    EXPECT_TRUE(b->foto_raam->isVisible());
    EXPECT_FALSE(b->leerderfoto->pixmap().isNull());
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(b->alg_opsies[static_cast<std::size_t>(i)]->isEnabled(), i != sk91_prg::attendance_page)
            << "page " << i << ": the attendance page is switched off";

    // A learner without a photo, through Enter in the list.
    QTest::keyClick(b->ppl_grid, Qt::Key_Escape);
    EXPECT_TRUE(b->ppl_grid->isVisible());
    // Enter acts on the current row, so the row of 1002 has to be made current first.
    b->ppl_grid->setCurrentIndex(rows_of(b)->index(row_of(b, QStringLiteral("1002")), 0));
    QTest::keyClick(b->ppl_grid, Qt::Key_Return);
    EXPECT_EQ(current_learner_number, 1002);
    EXPECT_FALSE(b->foto_raam->isVisible());
    EXPECT_EQ(box(b, 24), "") << "no preferred name stored";

    // Esc goes back to the list, and then closes the window.
    QTest::keyClick(b->data_ok, Qt::Key_Escape);
    EXPECT_FALSE(b->data_raam->isVisible());
    // Esc in the list may destroy the window or just hide it. The guarded pointer allows for both,
    // and b itself must not be used after the key.
    QPointer<sk91_prg> alive(b);
    QTest::keyClick(b->ppl_grid, Qt::Key_Escape);
    EXPECT_TRUE(alive.isNull() || alive->isHidden());
}

// A page leaves the browser showing what it showed, the learner or the list, however the page
// closed; a page switched off opens nothing and hides nothing.
TEST_F(LearnerBrowser, APageLeavesTheBrowserAsItFoundIt)
{
    sk91_prg* b = open_browser();
    ASSERT_NE(b, nullptr);
    double_click_row(b, row_of(b, QStringLiteral("1001")));
    QTest::mouseClick(b->alg_opsies[sk91_prg::attendance_page], Qt::LeftButton);
    EXPECT_TRUE(b->data_raam->isVisible()) << "the switched-off page's button does nothing";

    // One way into a page and out of it: the button's index, whether the list or the learner shows
    // beforehand, and how the page is closed.
    struct page_case {
        const char* page;
        int button;
        bool from_list;
        bool by_close_box; // else Esc
    };
    const page_case cases[] = {
        {"medical page from the learner", 1, false, true},
        {"medical page from the list", 1, true, true},
        {"remarks from the learner", 7, false, false},
        {"remarks from the list, closed by its close box", 7, true, true},
        {"remarks from the list, closed by Esc", 7, true, false},
    };
    // Each pass starts with learner 1001 shown. A case from the list first goes back with data_ok
    // and at its end double-clicks the learner again, so the cases do not depend on their order.
    for (const page_case& c : cases) {
        SCOPED_TRACE(c.page);
        if (c.from_list)
            QTest::mouseClick(b->data_ok, Qt::LeftButton);
        bool shown = false;
        // The click further down does not return until the page closes, so the closing is queued
        // first. The captured locals are still alive when it runs, because the click is waiting in
        // the same pass.
        QTimer::singleShot(0, [&] {
            QWidget* page = QApplication::activeModalWidget();
            // An ASSERT inside a lambda leaves only the lambda, so the flag carries the outcome to
            // the ASSERT_TRUE after the click.
            ASSERT_NE(page, nullptr);
            shown = true;
            if (c.by_close_box)
                test::close_from_window_system(page);
            else
                QTest::keyClick(page, Qt::Key_Escape);
            // If the page ignored the first attempt, this closes it, so that the click can return
            // and the test does not hang.
            if (page->isVisible())
                page->close();
        });
        QTest::mouseClick(b->alg_opsies[static_cast<std::size_t>(c.button)], Qt::LeftButton);
        ASSERT_TRUE(shown);
        EXPECT_EQ(b->ppl_grid->isVisible(), c.from_list);
        EXPECT_EQ(b->data_raam->isVisible(), !c.from_list);
        if (c.from_list)
            double_click_row(b, row_of(b, QStringLiteral("1001")));
    }
}

TEST_F(LearnerBrowser, PhotoClickLeavesAThumbnail)
{
    sk91_prg* b = open_browser();
    double_click_row(b, row_of(b, QStringLiteral("1004")));
    ASSERT_TRUE(b->foto_raam->isVisible());
    // The width while the full photo shows. It has to grow when the photo shrinks to a thumbnail
    // and come back to exactly this value.
    const int narrow = b->options_frame->width();
    QTest::mouseClick(b->leerderfoto, Qt::LeftButton);
    EXPECT_FALSE(b->foto_raam->isVisible());
    EXPECT_TRUE(b->leerderfoto_temp->isVisible());
    EXPECT_GT(b->options_frame->width(), narrow);
    QTest::mouseClick(b->leerderfoto_temp, Qt::LeftButton);
    EXPECT_TRUE(b->foto_raam->isVisible());
    EXPECT_EQ(b->options_frame->width(), narrow);
}

TEST_F(LearnerBrowser, SearchSelectsTheLearnersOfAName)
{
    sk91_prg* b = open_browser();
    // The answer is queued before the click because the search asks for the name at once. The
    // small letters still find VAN DER MERWE, so the search ignores case and matches within a
    // surname.
    test::dialogs().answer_text(QStringLiteral("merwe"));
    QTest::mouseClick(b->task_options[4], Qt::LeftButton);
    QStringList found;
    // Column 2 holds the learner number, and selectedRows() gives one index for each selected row.
    // Its order is not relied on, hence the sort.
    for (const QModelIndex& i : b->ppl_grid->selectionModel()->selectedRows(2))
        found << i.data().toString();
    found.sort();
    EXPECT_EQ(found, (QStringList{"1003", "1004"}));

    // Ctrl in the list asks again.
    test::dialogs().answer_cancel();
    b->ppl_grid->setFocus();
    // Nothing was cleared in between, so the count takes in the search by button and this one.
    QTest::keyClick(b->ppl_grid, Qt::Key_Control);
    EXPECT_EQ(test::dialogs().calls().size(), 2u);
}

TEST_F(LearnerBrowser, MarksSheetButtonReopensTheGradeAfterwards)
{
    float seen = 0;
    // The hook takes the place of the marks sheet: it notes which learner it was called for and
    // closes the data files, so the browser has to open its tables again afterwards.
    sk91_prg::academic_learner_list = [&seen](float learner) {
        seen = learner;
        close_data_file(std::int16_t{close_all_files});
    };
    sk91_prg* b = open_browser();
    double_click_row(b, row_of(b, QStringLiteral("1003")));
    // Back to the list, with 1003 still the learner last shown.
    QTest::mouseClick(b->data_ok, Qt::LeftButton);
    // Another row selected but not shown: the page still belongs to the learner shown.
    b->ppl_grid->setCurrentIndex(rows_of(b)->index(row_of(b, QStringLiteral("1005")), 0));
    QTest::mouseClick(b->alg_opsies[3], Qt::LeftButton);
    // A float holds whole numbers of this size exactly, so the comparison needs no tolerance.
    EXPECT_EQ(seen, 1003);
    // The title still names 1003 although the current row is that of 1005.
    EXPECT_EQ(b->admin_titel->text(), "VAN DER MERWE, Thandi 1003 (E)");
    EXPECT_TRUE(b->ppl_grid->isVisible());

    double_click_row(b, row_of(b, QStringLiteral("1005")));
    EXPECT_EQ(current_learner_number, 1005) << "the learner table is open again";
    EXPECT_EQ(box(b, 2), "NKOSI");
}

TEST_F(LearnerBrowser, CycleTableSetsTheGradesCycles)
{
    const QString table = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1125\\pi1_dta.dbf");
    // The table has to exist before the browser opens, since its values are expected in the
    // globals straight after.
    create_dbase_table(table, table_templates()[1].fields);
    {
        const auto t = dbase_table::open(table, dbase_open_mode::exclusive);
        // One record holds everything: the number of cycles, then a name and a factor for each,
        // numbered from 1. The globals use the same numbers, so cycle_names[2] comes from
        // PI1_SN_2. The factors 0.25 and 0.75 are exact in binary, which lets the check below use
        // plain equality.
        t->add_new();
        t->set_field(u"PI1_SIKL", 2);
        t->set_field(u"PI1_SN_1", QStringLiteral("KW1"));
        t->set_field(u"PI1_SF_1", 0.25);
        t->set_field(u"PI1_SN_2", QStringLiteral("KW2"));
        t->set_field(u"PI1_SF_2", 0.75);
        t->update();
    }
    ASSERT_NE(open_browser(), nullptr);
    EXPECT_EQ(cycle_count, 2) << "the table's own count, whatever the chooser set";
    EXPECT_EQ(cycle_names[2], "KW2");
    EXPECT_EQ(cycle_factors[1], 0.25f);
}

TEST_F(LearnerBrowser, GradeWithoutLearnersClosesTheWindow)
{
    ui_language_afrikaans = true;
    // The folder name is L, the grade and the last two digits of the year: L1025 is grade 10 of
    // 2025. The folder comes first, as the table is created inside it.
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1025")));
    create_dbase_table(QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1025\\ppl_cmp.dbf"), learner_table_fields());
    EXPECT_EQ(open_browser(QStringLiteral("10")), nullptr);
    EXPECT_EQ(test::dialogs().texts(), QStringList{"Geen Leerderrekords vir hierdie graad/jaar nie ..."});
    EXPECT_EQ(test::dialogs().beeps(), 1);

    // No learner table at all: closed without a word.
    test::dialogs().clear();
    // This folder stays without a table, unlike the empty table above, which does bring a message
    // and a beep.
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\KORVANDIS\\ADMIN\\L925")));
    EXPECT_EQ(open_browser(QStringLiteral("9")), nullptr);
    EXPECT_TRUE(test::dialogs().calls().empty());

    // Given an empty grade, the chooser ends without a choice: show_browser() returns null and
    // grade_year_chosen is false, where a successful opening leaves it true.
    choose_in_next_chooser(QString(), true);
    EXPECT_EQ(sk91_prg::show_browser(), nullptr);
    EXPECT_FALSE(grade_year_chosen);
}

TEST_F(LearnerBrowser, CaptionsInAfrikaans)
{
    // Set before the window opens, so the captions are expected in Afrikaans from the start; no
    // open window changes language here.
    ui_language_afrikaans = true;
    sk91_prg* b = open_browser();
    EXPECT_EQ(b->admin_ops->text(), "LEERDERBESONDERHEDE");
    EXPECT_EQ(b->alg_opsies[7]->toolTip(), " OPMERKINGS ");
    EXPECT_EQ(b->data_raam->data_teks[13]->text(), "JARE IN GRAAD");
    EXPECT_EQ(rows_of(b)->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), "KLAS");
}

TEST_F(LearnerBrowser, ReportsButtonOpensTheReportChooser)
{
    sk91_prg* b = open_browser();
    QTest::mouseClick(b->task_options[5], Qt::LeftButton);
    l_ruvavo_kies_druk* chooser = nullptr;
    // The chooser is not modal, so the click returns at once and no timer is needed. Nothing hands
    // out a pointer to it, so it is searched for among the top-level windows, and the first match
    // is kept.
    for (QWidget* w : QApplication::topLevelWidgets())
        chooser = chooser ? chooser : qobject_cast<l_ruvavo_kies_druk*>(w);
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_FALSE(chooser->isModal());
}

TEST_F(LearnerBrowser, TheCalculatorTakesTheKeysAsItOpens)
{
    sk91_prg* b = open_browser();
    QTest::mouseClick(b->calculator, Qt::LeftButton);
    auto* calc = b->findChild<MathCalc*>();
    ASSERT_NE(calc, nullptr);
    // The application has no reliable focus widget until the window is active, so the wait has to
    // come before the focus is read.
    ASSERT_TRUE(test::wait_until_active(calc));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(calc->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(calc->isVisible());
    EXPECT_TRUE(b->isVisible()) << "Esc closed the calculator, not the browser behind it";
}

TEST_F(LearnerBrowser, LearnerDetailsInTheMainMenuOpensTheBrowserInTheFrame)
{
    startup frame;
    sk9_mnu* menu = unlocked_main_menu(frame);

    // The choice is queued before the click, because the menu button opens the chooser at once.
    choose_in_next_chooser(QStringLiteral("12"));
    QTest::mouseClick(menu->sk9_menu[1], Qt::LeftButton);
    auto* browser = frame.findChild<sk91_prg*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(rows_of(browser)->rowCount(), 6);
    // Class 12A in the class column shows that the rows come from the grade chosen here; the row
    // count alone is the same as for grade 11.
    EXPECT_EQ(rows_of(browser)->text(0, 6), "12A");
    // The browser is a child of the local frame and goes with it, so the static pointer is reset
    // before a later test can start from it.
    sk9_mnu::learner_browser = nullptr;
}

TEST_F(LearnerBrowser, TheKeysAloneOpenAGradeAndALearnerFromTheMenu)
{
    startup frame;
    sk9_mnu* menu = unlocked_main_menu(frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // The chooser worked as a typist does: the grade typed over the one it offers, Enter on to
    // the year, Enter on to OK, Enter.
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<graad_jaar*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        // The steps sit in a lambda of their own: a failed ASSERT leaves just that lambda, and the
        // code after the call still runs and can close the chooser.
        const auto type = [chooser] {
            ASSERT_TRUE(test::wait_until_active(chooser));
            ASSERT_EQ(QApplication::focusWidget(), chooser->gj_data[1]);
            QTest::keyClicks(chooser->gj_data[1], QStringLiteral("11"));
            // Exactly 11 means that the typing replaced the grade on offer and was not added to
            // it.
            ASSERT_EQ(chooser->gj_data[1]->text(), "11");
            QTest::keyClick(chooser->gj_data[1], Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_EQ(QApplication::focusWidget(), chooser->gj_ok);
            QTest::keyClick(chooser->gj_ok, Qt::Key_Return);
        };
        type();
        if (chooser->isVisible())
            chooser->close(); // a failed step leaves no chooser waiting
    });
    // This key press returns only once the chooser has closed, so the browser can be looked up
    // directly after it.
    QTest::keyClick(menu->sk9_menu[1], Qt::Key_Return);
    auto* b = frame.findChild<sk91_prg*>();
    ASSERT_NE(b, nullptr);

    // The frame has the focus back, on the learner list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_EQ(QApplication::focusWidget(), b->ppl_grid);
    QTest::keyClick(b->ppl_grid, Qt::Key_Tab);
    EXPECT_TRUE(b->isAncestorOf(QApplication::focusWidget())) << "Tab stays in the browser";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), b->ppl_grid);
    // Which learner comes second does not matter here; it is enough that the surname box is
    // filled.
    QTest::keyClick(b->ppl_grid, Qt::Key_Down);
    QTest::keyClick(b->ppl_grid, Qt::Key_Return);
    EXPECT_TRUE(b->data_raam->isVisible());
    EXPECT_FALSE(box(b, 2).isEmpty()) << "the panel shows a learner";
    sk9_mnu::learner_browser = nullptr;
}

// The idle lock comes while the chooser waits for a grade that the user declined to create: it
// closes nothing, and after the password the chooser is back with what was typed; left then,
// the grade and year in use stay and nothing is created.
TEST_F(LearnerBrowser, ANewGradeLeftUncreatedOverTheIdleLockLeavesTheGradeAndYearInUse)
{
    startup frame;
    sk9_mnu* menu = unlocked_main_menu(frame);
    const QString in_use = menu->dir_disp->text();
    const QString year_in_use = working_year;
    bool asked = false;
    bool given_back = false;
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<graad_jaar*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->gj_data[1]->setText(QStringLiteral("12"));
        chooser->gj_data[2]->setText(QStringLiteral("2027"));
        // Grade 12 of 2027 does not exist, so OK asks whether to create it. The answer is queued
        // before the click for that reason.
        test::dialogs().answer(dialog_answer::no);
        QTest::mouseClick(chooser->gj_ok, Qt::LeftButton);
        // value(0) gives an empty string when no dialog came, so a missing question makes the
        // check false and does not read past the list.
        asked = test::dialogs().texts().value(0).startsWith(QStringLiteral("GRADE 12/2027 DOES NOT EXIST"));
        ASSERT_TRUE(chooser->isVisible()) << "a declined grade keeps the chooser open";
        // The clock is reset and the timeout cut to 0.3 seconds only now, with the chooser known
        // to be open, so that the lock falls while the chooser waits.
        set_idle_clock({});
        reset_idle_clock();
        idle_timeout_seconds = 0.3;
        // A second timer lets this lambda return first, so the waiting happens under the chooser's
        // own event loop. The chooser is captured by value because the local variable is gone by
        // then, and as the timer's context it cancels the call if it is destroyed.
        QTimer::singleShot(0, chooser, [&frame, chooser, &given_back] {
            const bool locked = QTest::qWaitFor([&] { return frame.is_locked(); }, 10000);
            // The lock screen may be destroyed when the password is accepted, hence the guarded
            // pointer.
            if (QPointer<idle_lock_screen> screen = frame.lock_screen(); locked && screen) {
                QTest::keyClicks(screen->ww_data, QStringLiteral("tulco"));
                QTest::keyClick(screen->ww_data, Qt::Key_Return);
            }
            // True only if the lock came, went again, and left the chooser visible with both typed
            // values.
            given_back = locked && !frame.is_locked() && chooser->isVisible() &&
                         chooser->gj_data[1]->text() == QStringLiteral("12") &&
                         chooser->gj_data[2]->text() == QStringLiteral("2027");
            // Clicked whatever happened before, so that the menu click can return even after a
            // failed step.
            QTest::mouseClick(chooser->gj_exit, Qt::LeftButton);
        });
    });
    QTest::mouseClick(menu->sk9_menu[1], Qt::LeftButton);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(given_back);
    EXPECT_EQ(menu->dir_disp->text(), in_use);
    EXPECT_EQ(working_year, year_in_use);
    // L1227 is the folder that grade 12 of 2027 would have had.
    EXPECT_FALSE(file_exists(QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1227")));
    sk9_mnu::learner_browser = nullptr;
}
