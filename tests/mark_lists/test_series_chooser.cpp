/*
 * Drives the series chooser with mouse clicks and keys and checks what it leaves behind: the grid,
 * the print globals such as series_print_columns, and the bytes of the grade's ks_opsies file. A
 * test gets the dialog from series_chooser(), shows it, chooses rows with choose_series_row and
 * closes it with siklus_ok or Esc. Questions and error messages are recorded by dialogs(), which
 * gives the answer set beforehand. After unload_series_chooser() the next series_chooser() reads
 * the stored file again. The last test calls renumber_series_columns directly, without a dialog.
 */
#include "tests/mark_lists/mark_list_test.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace tavro::test {

namespace {

class SeriesChooser : public mark_list_test {
protected:
    // The flag is set after the base set-up, so nothing done there can overwrite it, and before a
    // test body first asks for the chooser.
    void SetUp() override
    {
        mark_list_test::SetUp();
        series_only_flag = true;
    }

    // The grade is used twice, for the folder and as the extension: grade 10 gives a file named
    // ks_opsies.10.
    static QString series_file_of(const QString& grade, int year = 2015)
    {
        return sample_grade_folder(grade, year) + QStringLiteral("\\ks_opsies.") + grade;
    }

    // Rows count from 1, so entry 0 of the list is row 1; a row that is not chosen gives an empty
    // text.
    static QStringList columns(const kies_siklusse_data& chooser)
    {
        QStringList texts;
        for (int r = 1; r <= chooser.row_count(); ++r)
            texts << chooser.row(r).column;
        return texts;
    }
};

TEST_F(SeriesChooser, RowsOfTheYearWithTheMarksAndUnnamedTestsHidden)
{
    kies_siklusse_data& chooser = series_chooser();
    EXPECT_EQ(chooser.windowTitle(), "SERIES AND DATA");
    // Seven rows for cycles and marks and fifteen for tests make 22. The grid has one more because
    // its row 0 holds the headings, so a chooser row and its grid row share a number.
    ASSERT_EQ(chooser.row_count(), 22);
    EXPECT_EQ(chooser.siklus_grid->rowCount(), 23);
    EXPECT_EQ(chooser.siklus_grid->columnCount(), 5);
    EXPECT_EQ(chooser.siklus_grid->item(0, 0)->text(), "COL");
    EXPECT_EQ(chooser.siklus_grid->item(0, 4)->text(), "PWA");
    struct row_case {
        int row;
        const char* label;
        bool hidden;
    };
    // Rows 5 and 7 are marks standing among the cycles; rows 12 to 22 are tests without a name,
    // checked at the first and the last. A hidden row keeps its number, so SK5 is row 6.
    for (const row_case& c :
         {row_case{1, "SK1 : 10", false}, row_case{4, "SK4 : 10", false}, row_case{5, "YMARK", true},
          row_case{6, "SK5 : 60", false}, row_case{7, "PMARK", true}, row_case{8, "T1 : 50.0 (1)", false},
          row_case{11, "T4 : 50.0 (2)", false}, row_case{12, "", true}, row_case{22, "", true}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(chooser.row(c.row).label, QLatin1String(c.label));
        EXPECT_EQ(chooser.row_hidden(c.row), c.hidden);
        EXPECT_EQ(chooser.siklus_grid->isRowHidden(c.row), c.hidden);
    }
    EXPECT_EQ(chooser.row(1).total, "100");
    EXPECT_EQ(chooser.row(12).total, "");
    EXPECT_TRUE(chooser.eval_siklus[1]->isChecked());
    // The chooser is not shown here, so isVisible() would be false for any child. isVisibleTo()
    // tells whether the child would appear along with the chooser.
    EXPECT_FALSE(chooser.data_raam->isVisibleTo(&chooser));
}

TEST_F(SeriesChooser, TwoChosenRowsAreStoredAndHandedOn)
{
    kies_siklusse_data& chooser = series_chooser();
    chooser.show();
    // With no column given, the row takes the number the panel offers: 1 for the first choice, 2
    // for the second.
    choose_series_row(chooser, 1, QStringLiteral("AK1"));
    choose_series_row(chooser, 2, QStringLiteral("AK2"));
    QTest::mouseClick(chooser.siklus_ok, Qt::LeftButton);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_TRUE(dialogs().calls().empty());

    // The file has one line for each of the 22 rows, chosen or not, hidden or not, so a line's
    // place tells its row.
    QByteArray expected = "\"1\",\"AK1\",100\r\n\"2\",\"AK2\",100\r\n";
    for (int r = 3; r <= 22; ++r) {
        // Rows 3 to 11 keep their total of 100 though not chosen, hidden marks rows included; rows
        // 12 to 22 have an empty total, which is stored as 0.
        const bool unnamed_test = r >= 12;
        expected += unnamed_test ? "\"\",\"\",0\r\n" : "\"\",\"\",100\r\n";
    }
    EXPECT_EQ(file_bytes(series_file_of(QStringLiteral("10"))), expected);
    EXPECT_EQ(series_print_columns[1], 1);
    EXPECT_EQ(series_print_columns[2], 2);
    EXPECT_EQ(series_print_columns[3], 0);
    EXPECT_EQ(series_print_names[1], "AK1");
    EXPECT_EQ(series_percentages[2], 100);
    EXPECT_EQ(last_cycle_column_name, "AK2");
    EXPECT_EQ(series_heading_count(), 2);
    // Cycle 2 chosen last: its evaluation cycle is on.
    EXPECT_EQ(chooser.chosen_evaluation_cycle(), 2);

    // Loaded afresh, the file gives the choice back.
    unload_series_chooser();
    kies_siklusse_data& again = series_chooser();
    EXPECT_EQ(again.row(2).column, "2");
    EXPECT_EQ(again.row(2).name, "AK2");
    EXPECT_EQ(again.last_column_number(), 2);
}

// OK and Esc store only the rows the user changed: without a change nothing is written (no
// file is made), and a row chosen later leaves the rows another workstation chose as stored.
TEST_F(SeriesChooser, OkStoresOnlyTheRowsTheUserChanged)
{
    const QString file = series_file_of(QStringLiteral("10"));
    for (const bool escape : {false, true}) {
        kies_siklusse_data& chooser = series_chooser();
        chooser.show();
        if (escape)
            QTest::keyClick(&chooser, Qt::Key_Escape);
        else
            QTest::mouseClick(chooser.siklus_ok, Qt::LeftButton);
        EXPECT_FALSE(chooser.isVisible());
        EXPECT_FALSE(file_exists(file)) << (escape ? "Esc" : "OK");
        unload_series_chooser();
    }

    kies_siklusse_data& chooser = series_chooser();
    chooser.show();
    // Another workstation chooses the first cycle meanwhile, in a line of its own making.
    ASSERT_TRUE(write_file(file, "\"1\",\"OTHER\",100\r\n"));
    // The chooser was loaded before the other workstation's line was written and has no row chosen
    // yet, so it offers column 1 for row 2.
    choose_series_row(chooser, 2, QStringLiteral("AK2"));
    QTest::mouseClick(chooser.siklus_ok, Qt::LeftButton);
    // Row 1 comes from the file as it stood and row 2 from this chooser, so both lines carry
    // column 1.
    EXPECT_TRUE(file_bytes(file).startsWith("\"1\",\"OTHER\",100\r\n\"1\",\"AK2\",100\r\n"))
        << file_bytes(file).toStdString();
}

TEST_F(SeriesChooser, ColumnsOneThreeAndThreeAreRenumberedAfterTheQuestion)
{
    kies_siklusse_data& chooser = series_chooser();
    chooser.show();
    choose_series_row(chooser, 1, QStringLiteral("A"));
    choose_series_row(chooser, 2, QStringLiteral("B"), QStringLiteral("3"));
    // Row 3 is offered 3 and not 4: the offered number does not step past the highest one in use.
    choose_series_row(chooser, 3, QStringLiteral("C"));
    EXPECT_EQ(columns(chooser).mid(0, 3), (QStringList{"1", "3", "3"}));

    // The answer must be set before the click, because the question is asked and answered while
    // the click is handled.
    dialogs().answer(dialog_answer::no);
    QTest::mouseClick(chooser.siklus_ok, Qt::LeftButton);
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().calls()[0].text,
              "COLUMN POSITIONS AUTOMATICALLY ADJUSTED !!\r\n\r\nDO YOU WISH TO CONTINUE WITH "
              "THESE SETTINGS ?");
    EXPECT_EQ(dialogs().calls()[0].buttons, dialog_buttons::yes_no);
    EXPECT_TRUE(chooser.isVisible()) << "No keeps the chooser open";
    // No leaves the globals and the file untouched, but the adjusted numbers stay in the chooser's
    // rows.
    EXPECT_EQ(series_heading_count(), 0);
    EXPECT_FALSE(file_exists(series_file_of(QStringLiteral("10"))));
    // The later row with 3 won that number and moved to 2.
    EXPECT_EQ(columns(chooser).mid(0, 3), (QStringList{"1", "3", "2"}));

    // The numbers 1, 3 and 2 now stand without a gap: no question, stored as they stand.
    dialogs().clear();
    QTest::mouseClick(chooser.siklus_ok, Qt::LeftButton);
    EXPECT_TRUE(dialogs().calls().empty());
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(series_print_columns[1], 1);
    EXPECT_EQ(series_print_columns[2], 3);
    EXPECT_EQ(series_print_columns[3], 2);
    EXPECT_TRUE(file_bytes(series_file_of(QStringLiteral("10")))
                    .startsWith("\"1\",\"A\",100\r\n\"3\",\"B\",100\r\n\"2\",\"C\",100\r\n"));
}

TEST_F(SeriesChooser, YesToTheQuestionStoresTheNewNumbers)
{
    kies_siklusse_data& chooser = series_chooser();
    chooser.show();
    choose_series_row(chooser, 1, QStringLiteral("A"));
    choose_series_row(chooser, 2, QStringLiteral("B"), QStringLiteral("3"));
    choose_series_row(chooser, 3, QStringLiteral("C"));
    dialogs().answer(dialog_answer::yes);
    QTest::mouseClick(chooser.siklus_ok, Qt::LeftButton);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(series_print_columns[1], 1);
    EXPECT_EQ(series_print_columns[2], 3);
    EXPECT_EQ(series_print_columns[3], 2);
    // The last name goes by the highest column, not by the last row: B holds 3, while C in the row
    // below holds 2.
    EXPECT_EQ(last_cycle_column_name, "B");
}

TEST_F(SeriesChooser, AColumnAboveTheSlotsIsLimitedByTheYear)
{
    {
        kies_siklusse_data& chooser = series_chooser();
        chooser.show();
        choose_series_row(chooser, 1, QStringLiteral("AK1"), QStringLiteral("25"));
        // 25 is cut to 20, which is the 22 rows less the two marks rows.
        EXPECT_EQ(chooser.row(1).column, "20");
    }
    make_year(2014);
    choose_grade(QStringLiteral("10"), 2014);
    kies_siklusse_data& chooser = series_chooser();
    ASSERT_EQ(chooser.row_count(), 14) << "a change of year loads the chooser afresh";
    chooser.show();
    choose_series_row(chooser, 1, QStringLiteral("AK1"), QStringLiteral("25"));
    // The year 2014 has 14 rows; less the two marks rows that leaves 12 as the highest column.
    EXPECT_EQ(chooser.row(1).column, "12");
}

TEST_F(SeriesChooser, APanelTotalThatIsNoNumberAboveZeroIsRefused)
{
    kies_siklusse_data& chooser = series_chooser();
    chooser.show();
    for (const char* total : {"abc", "0", "-5"}) {
        SCOPED_TRACE(total);
        // The beeps add up over the cases, so each case compares with the count before it.
        const int beeps = dialogs().beeps();
        // The click goes to the viewport because visualItemRect() answers in viewport coordinates,
        // not in those of the grid around it.
        QTest::mouseClick(chooser.siklus_grid->viewport(), Qt::LeftButton, {},
                          chooser.siklus_grid->visualItemRect(chooser.siklus_grid->item(1, 1)).center());
        ASSERT_TRUE(chooser.siklus_info->isVisible());
        // Box 3 of the panel holds the total; box 1 holds the column and box 2 the print name.
        chooser.si_data[3]->setText(QLatin1String(total));
        QTest::mouseClick(chooser.si_ok, Qt::LeftButton);
        EXPECT_EQ(dialogs().beeps(), beeps + 1);
        EXPECT_TRUE(chooser.siklus_info->isVisible());
        // While the panel is open the grid is disabled, so another row cannot be clicked before
        // this one is settled.
        EXPECT_FALSE(chooser.siklus_grid->isEnabled());
        chooser.si_data[3]->setText(QStringLiteral("50"));
        QTest::mouseClick(chooser.si_ok, Qt::LeftButton);
        EXPECT_FALSE(chooser.siklus_info->isVisible());
        EXPECT_EQ(chooser.row(1).total, "50");
        // Un-choose the row for the next case.
        QTest::mouseClick(chooser.siklus_grid->viewport(), Qt::LeftButton, {},
                          chooser.siklus_grid->visualItemRect(chooser.siklus_grid->item(1, 1)).center());
        EXPECT_EQ(chooser.row(1).column, "");
    }
}

// Whether the box shows its text whole: with the cursor at the end the text has not scrolled
// its start out of sight, so the cursor stands the text's width right of where it stands at
// the start. (The box scrolls as it paints.)
bool shows_whole(QLineEdit* box)
{
    const auto cursor_x = [box] {
        box->repaint();
        return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    box->end(false);
    const int at_end = cursor_x();
    box->home(false);
    const int at_home = cursor_x();
    // In a box with room for 50 pixels, a text 60 wide scrolls and the cursor moves by about 50,
    // which is too little; a text 40 wide moves it the full 40.
    return at_end - at_home >= box->fontMetrics().horizontalAdvance(box->text());
}

// The panel offers each row's label as its print name whole ("EKSAM : 75", not "KSAM : 75"), with
// the keys in its first box, in both languages.
TEST_F(SeriesChooser, ThePanelOffersEachLabelWhole)
{
    for (bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        unload_series_chooser();
        kies_siklusse_data& chooser = series_chooser();
        chooser.show();
        // The focus and the painting that the checks below rely on need the window to be on the
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
        QTableWidget* grid = chooser.siklus_grid;
        for (int r = 1; r <= chooser.row_count(); ++r) {
            if (chooser.row_hidden(r))
                continue;
            SCOPED_TRACE(chooser.row(r).label.toStdString());
            grid->scrollToItem(grid->item(r, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(r, 1)).center());
            ASSERT_TRUE(chooser.siklus_info->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), chooser.si_data[1]) << "the keys go to the panel";
            // Were the offered 1 not replaced, the typed 3 would give two digits, 13 or 31. One
            // row is enough to show this.
            if (r == 1) {
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
                EXPECT_EQ(chooser.si_data[1]->text(), "3") << "a typed number replaces the one offered";
            }
            EXPECT_EQ(chooser.si_data[2]->text(), chooser.row(r).label);
            EXPECT_TRUE(shows_whole(chooser.si_data[2]));
            EXPECT_LE(chooser.siklus_info->geometry().right(), chooser.width());
            QTest::mouseClick(chooser.si_ok, Qt::LeftButton);
        }
        QTest::mouseClick(chooser.kolom_undo, Qt::LeftButton);
        chooser.hide();
    }
}

TEST_F(SeriesChooser, AChangeOfGradeShowsTheNewGradesRows)
{
    // A pointer, because series_chooser() is called again after the change of grade and may hand
    // back another object, to which a reference could not be moved.
    kies_siklusse_data* chooser = &series_chooser();
    chooser->show();
    choose_series_row(*chooser, 1, QStringLiteral("AK1"));
    QTest::mouseClick(chooser->siklus_ok, Qt::LeftButton);
    const QByteArray grade_10 = file_bytes(series_file_of(QStringLiteral("10")));

    choose_grade(QStringLiteral("7"));
    chooser = &series_chooser();
    EXPECT_EQ(chooser->loaded_for(), sample_grade_folder(QStringLiteral("7"), 2015));
    EXPECT_EQ(chooser->row(1).column, "") << "grade 7 has no stored choice";
    chooser->show();
    choose_series_row(*chooser, 6, QStringLiteral("EXAM"));
    QTest::mouseClick(chooser->siklus_ok, Qt::LeftButton);
    EXPECT_TRUE(file_bytes(series_file_of(QStringLiteral("7"))).contains("\"1\",\"EXAM\",100"));
    // Storing the choice of grade 7 must not touch the file of grade 10, so its bytes are compared
    // with those read before the change.
    EXPECT_EQ(file_bytes(series_file_of(QStringLiteral("10"))), grade_10);
}

TEST_F(SeriesChooser, AFailedStoreKeepsTheLastFileAndSaysSoOnce)
{
    kies_siklusse_data& chooser = series_chooser();
    chooser.show();
    choose_series_row(chooser, 1, QStringLiteral("AK1"));
    QTest::mouseClick(chooser.siklus_ok, Qt::LeftButton);
    const QByteArray stored = file_bytes(series_file_of(QStringLiteral("10")));
    // The first work file's place is taken by a folder, so the write cannot succeed.
    ASSERT_TRUE(create_folder(series_file_of(QStringLiteral("10")) + QStringLiteral(".new.1")));
    chooser.show();
    choose_series_row(chooser, 2, QStringLiteral("AK2"));
    QTest::mouseClick(chooser.siklus_ok, Qt::LeftButton);
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_TRUE(dialogs().calls()[0].text.contains(QStringLiteral("COULD NOT BE WRITTEN")));
    // The new text goes to a work file first, so a write that fails there leaves the stored file
    // byte for byte as it was.
    EXPECT_EQ(file_bytes(series_file_of(QStringLiteral("10"))), stored);
    EXPECT_EQ(series_print_names[2], "AK2") << "the run goes on with the results filled";
    EXPECT_FALSE(chooser.isVisible());
}

TEST(SeriesRenumbering, NameSlotsCompactOverEveryNumber)
{
    std::vector<series_row> rows(4);
    rows[0].column = QStringLiteral("2");
    rows[0].name = QStringLiteral("B");
    rows[1].column = QStringLiteral("17");
    rows[1].name = QStringLiteral("Q");
    rows[2].column = QStringLiteral("0");
    rows[2].name = QStringLiteral("Z");
    // The numbers 2 and 17 become 1 and 2, in their old order. The row with 0 and the row with no
    // number take no part. The result tells whether a number changed, so the second call, which
    // finds 1 and 2 without a gap, returns false.
    EXPECT_TRUE(renumber_series_columns(rows));
    EXPECT_EQ(rows[0].column, "1");
    EXPECT_EQ(rows[1].column, "2") << "numbers past the tests take part too";
    EXPECT_EQ(rows[2].column, "0");
    EXPECT_FALSE(renumber_series_columns(rows));
}

} // namespace

} // namespace tavro::test
