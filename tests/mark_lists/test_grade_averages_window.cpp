/*
 * Opens the averages window on files written by each test and checks what its three grids, its
 * title and its frames show as subjects are chosen, printed and left again. A test makes the grade
 * first, then writes the averages and pairs records, and only then opens the window, because
 * Form_Load reads them. The grids share one layout: two heading rows, two leading columns, then a
 * count, a mark total and a percentage for each cycle. Dialog answers and printer choices are set
 * up before the click that needs them, since those windows are modal.
 */
#include "tests/mark_lists/grade_averages_test.h"

#include "common/datafiles/random_file.h"
#include "common/marks/grade_averages.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "ruvavo/mark_lists/gemiddeldes_verander_prg.h"
#include "ruvavo/mark_lists/grade_averages_data.h"
#include "tests/support/key_presses.h"
#include "tests/support/printer_choice_steps.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace tavro::test {

namespace {

// A cell that was never filled has no item and reads as empty text, so a test can compare it like
// any other.
QString cell(const QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

QStringList column(const QTableWidget* grid, int col)
{
    QStringList texts;
    // Rows 0 and 1 are headings, so the groups start at row 2.
    for (int r = 2; r < grid->rowCount(); ++r)
        texts << cell(grid, r, col);
    return texts;
}

class GradeAveragesWindow : public grade_averages_test {
protected:
    std::unique_ptr<gemiddeldes_verander_prg> open_window()
    {
        // The window is loaded and shown directly instead of through show_window, so the test
        // keeps control while it is open.
        auto w = std::make_unique<gemiddeldes_verander_prg>();
        EXPECT_TRUE(w->Form_Load());
        w->show();
        return w;
    }

    static void choose_subject(gemiddeldes_verander_prg& w, const char* code)
    {
        for (int i = 0; i < w.vak_afk->count(); ++i) {
            if (w.vak_afk->item(i)->text() != QLatin1String(code))
                continue;
            // The code is looked up in one list and the click lands on the same row of the other,
            // which relies on both lists having the same order.
            QListWidgetItem* item = w.vak_name->item(i);
            QTest::mouseClick(w.vak_name->viewport(), Qt::LeftButton, {},
                              w.vak_name->visualItemRect(item).center());
            return;
        }
        ADD_FAILURE() << "no subject " << code;
    }

    static void click_cell(QTableWidget* grid, int row, int col)
    {
        grid->scrollToItem(grid->item(row, col) ? grid->item(row, col) : nullptr);
        // The rectangle comes from the model index and not from the item, so a cell without an
        // item can be clicked as well.
        const QRect r = grid->visualRect(grid->model()->index(row, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
};

// Without an averages file the question shows and the window never opens, whatever the answer;
// no averages file is made.
TEST_F(GradeAveragesWindow, MissingAveragesFileAsksAndDoesNotOpen)
{
    make_grade(2026);
    for (const dialog_answer answer : {dialog_answer::yes, dialog_answer::no}) {
        SCOPED_TRACE(static_cast<int>(answer));
        // Calls of the previous round are dropped, so that exactly one question is counted for
        // each answer.
        dialogs().clear();
        dialogs().answer(answer);
        bool opened = false;
        // If the window did open, show_window would wait in its own event loop. The timer still
        // fires inside that loop, notes the window and rejects it, so the test fails instead of
        // hanging.
        QTimer guard;
        guard.setInterval(5);
        QObject::connect(&guard, &QTimer::timeout, [&opened] {
            if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                w->reject();
            }
        });
        guard.start();
        gemiddeldes_verander_prg::show_window(nullptr);
        guard.stop();

        EXPECT_FALSE(opened);
        ASSERT_EQ(dialogs().calls().size(), 1u);
        const dialog_request& asked = dialogs().calls().front();
        EXPECT_EQ(asked.text, "Average file does not exist !\r\nDo you wish to calculate averages first ?");
        EXPECT_EQ(asked.buttons, dialog_buttons::yes_no);
        EXPECT_EQ(asked.icon, dialog_icon::information);
        EXPECT_FALSE(file_exists(in_grade(QStringLiteral("gem_dta_random.txt"))));
    }
}

TEST_F(GradeAveragesWindow, WeightsBecomeSharesOfTheYearAndPromotionMarks)
{
    struct shares_case {
        const char* label;
        int year;
        std::vector<float> cycles;
        float year_mark;
        int columns;
    };
    // A year mark cycle's weight becomes its share of the year mark: 10 of 40 is 25 %, and 1 of 3
    // is 33.3 %. The last cycle keeps its share of the promotion mark, 60 of 100 or 1 of 4. The
    // column count is 2 + 3 for each cycle, so 17 for five cycles and 14 for four.
    for (const shares_case& c :
         {shares_case{"five cycles 10, 10, 10, 10, 60", 2026, {25, 25, 25, 25, 60}, 40, 17},
          shares_case{"four cycles of weight 1", 2013, {100.0f / 3, 100.0f / 3, 100.0f / 3, 25}, 75, 14}}) {
        SCOPED_TRACE(c.label);
        make_grade(c.year);
        if (c.year < 2014)
            write_four_cycles({1, 1, 1, 1});
        write_averages({averages("WIS", "T", 1, {{1, 30, 1500}})});
        write_pairs({pairs("WIS", {})});
        auto w = open_window();
        // cycle_weights counts from 1 while the expected values count from 0.
        for (std::size_t n = 1; n <= c.cycles.size(); ++n)
            EXPECT_NEAR(cycle_weights[n], c.cycles[n - 1], 1e-4) << "cycle " << n;
        EXPECT_NEAR(w->year_mark_share, c.year_mark, 1e-4);
        EXPECT_EQ(w->promotion_mark_share, 100.0f);
        EXPECT_EQ(cycle_names[1], "SK1");

        choose_subject(*w, "WIS");
        for (const QTableWidget* grid : {w->gem_pos_grid, w->gem_klas_grid, w->gem_tot_grid})
            EXPECT_EQ(grid->columnCount(), c.columns) << grid->objectName().toStdString();
        EXPECT_EQ(cell(w->gem_tot_grid, 0, 2), "SK1       ");
        EXPECT_EQ(cell(w->gem_tot_grid, 1, 2), "PUPLS");
        EXPECT_EQ(cycle_names[1], "SK1") << "the grids pad a copy";
        // The window goes before its files are released and the keys cleared, so the second case
        // starts from a closed state with another year's school.
        w.reset();
        release_all_file_numbers();
        clear_key_states();
    }
}

TEST_F(GradeAveragesWindow, GroupGridsShowCountsTotalsAndPercentages)
{
    make_grade(2026);
    // Group 3 is written before group 1 and one code has blanks around it, so the grid has to sort
    // the groups and trim the codes. The small "p" and the "X" carry counts of 99 and 98 that must
    // not turn up in a row.
    write_averages({averages("WIS", "T", 3, {{1, 10, 5}, {2, 10, 1000}}),
                    averages(" WIS ", "T", 1, {{1, 30, 1500}, {2, 30, 0}}),
                    averages("WIS", "P", 2, {{1, 4, 200}}, "M1"), averages("WIS", "K", 1, {{3, 6, 300}}),
                    averages("WIS", "p", 1, {{1, 99, 99}}), averages("WIS", "X", 1, {{1, 98, 98}}),
                    averages("AFR", "T", 1, {{1, 5, 250}})});
    // Two pairs records for the same subject: the later one replaces the earlier as a whole, so
    // class 1 is 11B.
    write_pairs({pairs("WIS", {{1, "P7 ", "11A"}}), pairs("WIS", {{1, "P8 ", "11B"}})});
    auto w = open_window();

    choose_subject(*w, "WIS");
    EXPECT_EQ(w->admin_titel->text(), "MATHEMATICS (100)") << "the English interface's name";
    EXPECT_FALSE(w->vak_name->isVisible());
    EXPECT_TRUE(w->druk_raam->isVisible());
    EXPECT_TRUE(w->calculator_raam->isVisible());

    ASSERT_EQ(w->gem_tot_grid->rowCount(), 4);
    EXPECT_EQ(column(w->gem_tot_grid, 0), (QStringList{"1", "3"})) << "sorted on the group numbers";
    // Cycle n starts at column 2 + 3(n - 1), so cycle 1 has columns 2 to 4, cycle 2 columns 5 to 7
    // and cycle 3 columns 8 to 10. Here 1500 / 30 = 50 out of 100.
    EXPECT_EQ(cell(w->gem_tot_grid, 2, 2), "30");
    EXPECT_EQ(cell(w->gem_tot_grid, 2, 3), "1500");
    EXPECT_EQ(cell(w->gem_tot_grid, 2, 4), "50.0");
    EXPECT_EQ(cell(w->gem_tot_grid, 2, 5), "") << "a mark total of 0 leaves the cycle empty";
    // 5 marks over 10 learners average 0.5, which is shown without a leading zero.
    EXPECT_EQ(cell(w->gem_tot_grid, 3, 4), ".5");
    EXPECT_EQ(cell(w->gem_tot_grid, 3, 7), "100.0");
    EXPECT_TRUE(w->gem_tot_grid->isColumnHidden(1));

    ASSERT_EQ(w->gem_pos_grid->rowCount(), 3) << "no row for the types \"p\" and \"X\"";
    // The post group is number 2, but only pair 1 was given, so the row stays and its post number
    // is blank.
    EXPECT_EQ(cell(w->gem_pos_grid, 2, 0), "   ") << "pair 2 is blank in the later pairs record";
    EXPECT_EQ(cell(w->gem_pos_grid, 2, 1), "M1 ");
    EXPECT_EQ(cell(w->gem_pos_grid, 2, 4), "50.0");
    ASSERT_EQ(w->gem_klas_grid->rowCount(), 3);
    EXPECT_EQ(cell(w->gem_klas_grid, 2, 0), "11B") << "the later pairs record names the class";
    EXPECT_EQ(cell(w->gem_klas_grid, 2, 8), "6");
    EXPECT_EQ(cell(w->gem_klas_grid, 2, 10), "50.0");

    QTest::mouseClick(w->vakke_ok, Qt::LeftButton);
    EXPECT_TRUE(w->vak_name->isVisible());
    EXPECT_FALSE(w->gem_tot_grid->isVisible());
    // AFR does have an averages record with marks; it is the lack of a pairs record that keeps its
    // rows out.
    choose_subject(*w, "AFR");
    for (const QTableWidget* grid : {w->gem_pos_grid, w->gem_klas_grid, w->gem_tot_grid})
        EXPECT_EQ(grid->rowCount(), 2) << "a subject without a pairs record shows its headings only";
}

// A keyboard user chooses: Enter and Space take the current subject, the arrow keys the one
// they move to, as a click does; the way back to the list gives the keys back to it.
TEST_F(GradeAveragesWindow, TheSubjectIsChosenFromTheKeys)
{
    make_grade(2026);
    write_averages({averages("WIS", "T", 1, {{1, 30, 1500}}), averages("AFR", "T", 1, {{1, 5, 250}})});
    write_pairs({pairs("WIS", {{1, "P7 ", "11A"}}), pairs("AFR", {{1, "P7 ", "11A"}})});
    auto w = open_window();
    ASSERT_GE(w->vak_name->count(), 2);
    // Keyboard focus only settles in an active window, and the focus checks below depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The expected title is put together from the window's own name and total lists, so the test
    // doesn't depend on which subjects stand in rows 0 and 1.
    const auto title_of = [&w](int row) {
        return w->vak_name->item(row)->text().trimmed() + QStringLiteral(" (") +
               w->vak_tot->item(row)->text() + u')';
    };
    ASSERT_TRUE(tab_to(w->vak_name));
    w->vak_name->setCurrentRow(0);
    // Each step starts from the row the one before left current: Return takes row 0, Down moves to
    // row 1 and takes it, Space takes row 1 again and Up goes back to row 0.
    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_Return, 0}, {Qt::Key_Down, 1}, {Qt::Key_Space, 1}, {Qt::Key_Up, 0}};
    for (const auto& [key, row] : steps) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        QTest::keyClick(w->vak_name, key);
        EXPECT_FALSE(w->vak_name->isVisible());
        EXPECT_TRUE(w->gem_tot_grid->isVisible());
        EXPECT_EQ(w->admin_titel->text(), title_of(row));
        ASSERT_EQ(QApplication::focusWidget(), w->vakke_ok);
        // Return on the focused button leads back to the list, which must keep its current row for
        // the next key.
        QTest::keyClick(w->vakke_ok, Qt::Key_Return);
        EXPECT_TRUE(w->vak_name->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), w->vak_name);
        EXPECT_EQ(w->vak_name->currentRow(), row);
    }
}

TEST_F(GradeAveragesWindow, ClicksAndTheChartOptionWriteNothing)
{
    make_grade(2026);
    write_averages({averages("WIS", "T", 1, {{1, 30, 1500}}), averages("WIS", "K", 1, {{1, 3, 150}})});
    write_pairs({pairs("WIS", {{1, "P1 ", "11A"}})});
    // The bytes are read before the window opens, so a write during loading would show up as well
    // as one caused by a click.
    const QByteArray averages_before = file_bytes(in_grade(QStringLiteral("gem_dta_random.txt")));
    const QByteArray pairs_before = file_bytes(in_grade(QStringLiteral("gem_p_k_random.txt")));
    auto w = open_window();
    choose_subject(*w, "WIS");

    for (QTableWidget* grid : {w->gem_pos_grid, w->gem_klas_grid, w->gem_tot_grid}) {
        // A cell of each heading row, a count and a percentage. The post grid has no group here,
        // so the row check skips its last two cells.
        for (const auto& [row, col] : {std::pair{0, 2}, std::pair{1, 3}, std::pair{2, 2}, std::pair{2, 4}})
            if (row < grid->rowCount())
                click_cell(grid, row, col);
    }
    EXPECT_FALSE(w->ggv_raam->isVisible());
    EXPECT_EQ(cell(w->gem_tot_grid, 2, 3), "1500");

    // The chart option hides the print frame and leaves the grids as they are. Going back to the
    // list doesn't bring the frame back; choosing a subject does.
    QTest::mouseClick(w->druk_opsie[2], Qt::LeftButton);
    EXPECT_FALSE(w->druk_raam->isVisible()) << "the report cannot start until the next subject choice";
    EXPECT_FALSE(w->MSChart1->isVisible());
    EXPECT_TRUE(w->gem_tot_grid->isVisible());
    EXPECT_TRUE(w->vakke_ok->isVisible());
    QTest::mouseClick(w->vakke_ok, Qt::LeftButton);
    EXPECT_FALSE(w->druk_raam->isVisible());
    choose_subject(*w, "WIS");
    EXPECT_TRUE(w->druk_raam->isVisible());

    EXPECT_EQ(file_bytes(in_grade(QStringLiteral("gem_dta_random.txt"))), averages_before);
    EXPECT_EQ(file_bytes(in_grade(QStringLiteral("gem_p_k_random.txt"))), pairs_before);
    EXPECT_TRUE(dialogs().calls().empty());

    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(GradeAveragesWindow, ReportOptionPrintsOnlyWhenThePrinterIsChosen)
{
    make_grade(2026);
    write_averages({averages("WIS", "T", 1, {{1, 30, 1500}})});
    write_pairs({pairs("WIS", {})});
    auto w = open_window();
    choose_subject(*w, "WIS");

    // The answer for the printer window is prepared before the click that opens it. Stopping there
    // prints nothing, yet the title is cleared all the same.
    click_on_printer_choice("druk_stop");
    QTest::mouseClick(w->druk_opsie[1], Qt::LeftButton);
    EXPECT_TRUE(printed().calls().empty());
    EXPECT_EQ(w->admin_titel->text(), "");

    click_on_printer_choice("druk_ok");
    // The option works a second time without a new subject choice: the title is already empty, but
    // the report still names WIS.
    QTest::mouseClick(w->druk_opsie[1], Qt::LeftButton);
    EXPECT_TRUE(printed().text().contains("WIS  MATHEMATICS (100)"));
    EXPECT_TRUE(dialogs().texts().contains("PRINTING COMPLETE (1 pages)"))
        << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(w->admin_titel->text(), "");
}

// A maximum of 0 gives no percentage; the counts and totals still show.
TEST_F(GradeAveragesWindow, MaximumOfZeroLeavesThePercentagesEmpty)
{
    make_grade(2026);
    write_pairs({pairs("WIS", {})});
    write_averages({averages("WIS", "T", 1, {{1, 30, 1500}})});
    // Opening the window is what loads the shared average grid; no subject is chosen, and the
    // grids are then filled directly with a maximum of 0.
    auto w = open_window();
    averages_group_grids grids;
    fill_group_grids(grids, vak_gem_grid(), QStringLiteral("WIS"), 0, false);
    EXPECT_EQ(grids.gem_tot_grid.text(2, 2), "30");
    EXPECT_EQ(grids.gem_tot_grid.text(2, 3), "1500");
    // With a maximum of 100 the same record would show 50.0 here.
    EXPECT_EQ(grids.gem_tot_grid.text(2, 4), "");
}

} // namespace

} // namespace tavro::test
