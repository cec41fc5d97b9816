/*
 * Tests the window in which one staff member's time-table is marked, freed and cleared, working on
 * a sample post file on disk. A test opens the window for a post, sends mouse events to its grid,
 * and then compares the cell's text and colour, the 15 bytes stored for that cell, and the
 * questions asked. Answers are queued before the click that raises the question. Later tests
 * change the post file behind an open window, run a second workstation beside it, and mark a
 * period under write faults.
 */
#include "tests/timetables/timetable_test.h"
#include "tests/support/other_workstation.h"
#include "tests/support/write_faults.h"

#include "common/datafiles/timetable_files.h"
#include "common/records/staff_files.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/staff_globals.h"
#include "ruvavo/staff/staff_list_fill.h"
#include "ruvavo/timetables/sk622_prg.h"
#include "ruvavo/timetables/time_table_school.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tavro::test {

namespace {

// Background of a cell with a subject or a mark. It stays after a delete has blanked the text, so
// the colour alone does not tell what is stored.
const QColor taken(255, 224, 192);
const QColor grey(192, 192, 192);
const QColor yellow(255, 255, 0);
// Row 0 holds the period headings and rows 1 to 5 the days, so this row number fits a school with
// five days in its cycle.
constexpr int totals_row = 6;

class StaffTimeTable : public timetable_test {
protected:
    void TearDown() override
    {
        // The window goes first, while what the base fixture set up is still there for its
        // destructor.
        owned.reset();
        timetable_test::TearDown();
    }

    // The window on a post, as page button 7 opens it after the browser selected the post.
    sk622_prg* open_window(const QString& post = QStringLiteral("1"))
    {
        selected_staff_post_number = post;
        owned = std::make_unique<sk622_prg>();
        window = owned.get();
        // A refused load returns null but leaves window pointing at the form, which owned still
        // holds, so a test can go on to check that it is not visible.
        if (!window->Form_Load())
            return nullptr;
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    QTableWidget* grid() const { return window->rstr_grid; }
    // item() gives null for a cell that was never filled, so this and the next two helpers need a
    // cell that the window has given an item.
    QString text(int row, int column) const { return grid()->item(row, column)->text(); }
    QColor colour(int row, int column) const { return grid()->item(row, column)->background().color(); }
    QPoint centre(int row, int column) const { return grid()->visualItemRect(grid()->item(row, column)).center(); }
    void click(int row, int column) const
    {
        // A table view gets its mouse events through its viewport, and visualItemRect gives
        // viewport coordinates, so the event is sent there and not to the grid itself.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centre(row, column));
    }
    // Sends a press without a release: the question about freeing a period has to come from the
    // press itself.
    void right_press(int row, int column) const
    {
        QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, centre(row, column));
    }
    QStringList totals() const
    {
        QStringList t;
        for (int p = 1; p <= 8; ++p)
            t << text(totals_row, p).trimmed();
        return t;
    }

    std::unique_ptr<sk622_prg> owned;
    sk622_prg* window = nullptr;
};

TEST_F(StaffTimeTable, PageButtonSevenShowsTheSelectedMembersTimeTable)
{
    install_staff_time_table();
    staff_additional_index prs_add = open_staff_browser_files();
    const staff_list list = fill_staff_list();
    ASSERT_TRUE(keys::PRSALG.read(1));
    auto member = read_staff_member(1, keys::PRSALG.record.post_number.get(), prs_add);
    ASSERT_TRUE(member.has_value());
    complete_staff_member(*member);
    selected_staff_post_number = member->general.post_number.get();
    sk411_inlees details(*member, list.prs_lys);
    details.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&details));

    // A post other than the member's, so that the 1 expected at the end shows that opening the
    // time-table set it.
    current_post_number = QStringLiteral("2");
    const QString program = program_folder;
    bool seen = false;
    // Queued before the click, because the window is modal and the click does not return until it
    // closes. The locals captured by reference are still alive then, as the test is waiting in
    // that click.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<sk622_prg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(shown);
        seen = true;
        // Lends the modal window to the fixture's helpers. It is cleared again at the end because
        // the fixture does not own it.
        window = shown;
        EXPECT_EQ(program_folder, timetable_data_path);
        EXPECT_EQ(grid()->rowCount(), 7);
        EXPECT_EQ(grid()->columnCount(), 9);
        QStringList headings;
        for (int p = 0; p <= 8; ++p)
            headings << text(0, p);
        EXPECT_EQ(headings, QStringList({"", "Period 1", "Period 2", "Period 3", "Period 4", "Period 5", "Period 6",
                                         "Period 7", "Period 8"}));
        QStringList days;
        for (int d = 0; d <= totals_row; ++d)
            days << text(d, 0);
        EXPECT_EQ(days, QStringList({"", "DAY 1", "DAY 2", "DAY 3", "DAY 4", "DAY 5", ""}));
        EXPECT_EQ(text(1, 2), "MAT:10:10A");
        EXPECT_EQ(colour(1, 2), taken);
        EXPECT_EQ(totals(), QStringList({"1", "2", "", "1", "", "1", "1", ""}));
        EXPECT_EQ(colour(totals_row, 3), grey);
        EXPECT_EQ(shown->rostr_info->text(), "1 : SMIT JAN PIETER") << "the name's words stay apart";
        EXPECT_EQ(shown->af_periodes->text(), "1");
        QTest::keyClick(shown, Qt::Key_Escape);
        window = nullptr;
    });
    QTest::mouseClick(details.alg_opsies[7], Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(program_folder, program);
    EXPECT_EQ(current_post_number.trimmed(), "1") << "the post of the member last opened";
    EXPECT_EQ(days_per_cycle, 5);
    EXPECT_EQ(periods_per_day, 8);
    EXPECT_EQ(post_time_table_record_number, 1);
}

// Numbering starts at 1 in the opened window, although the sample already holds a mark from an
// earlier opening. The mark is stored centred in 15 bytes: X1X has six spaces on both sides, X10X
// five before and six after.
TEST_F(StaffTimeTable, ALeftClickMarksAFreePeriodOnly)
{
    ASSERT_TRUE(open_window());
    click(1, 3);
    EXPECT_EQ(stored_cell(1, 1, 3), "      X1X      ");
    EXPECT_EQ(colour(1, 3), taken);
    EXPECT_EQ(totals()[2], "1");

    const QByteArray before = file_bytes(post_file());
    click(1, 2);          // a subject
    click(1, 3);          // the new mark
    click(totals_row, 5); // the totals row
    click(0, 5);          // a heading
    EXPECT_EQ(file_bytes(post_file()), before);
    EXPECT_EQ(totals()[4], "");

    // Marks 2 to 10 in the free cells of periods 3, 5 and 8.
    int marks = 1;
    // One mark is there already, so nine are added: days 2 to 5 of period 3 take numbers 2 to 5,
    // and days 1 to 5 of period 5 take 6 to 10. The limit is then reached, before period 8 gets a
    // mark.
    for (int period : {3, 5, 8})
        for (int day = 1; day <= 5 && marks < 10; ++day)
            if (text(day, period).trimmed().isEmpty()) {
                click(day, period);
                ++marks;
            }
    ASSERT_EQ(window->mark_counter(), 10);
    EXPECT_EQ(stored_cell(1, 5, 5), "     X10X      ");
    EXPECT_EQ(file_bytes(post_file()).size(), 4 * 2182) << "nothing appended";
}

TEST_F(StaffTimeTable, ARightPressAnsweredYesFreesTheSubjectPeriod)
{
    ASSERT_TRUE(open_window());
    const QByteArray before = file_bytes(post_file());
    dialogs().answer(dialog_answer::no);
    right_press(1, 2);
    EXPECT_EQ(file_bytes(post_file()), before);
    EXPECT_EQ(dialogs().texts(), QStringList{"DO YOU REALLY WISH TO FREE DAY 1, PERIOD 2 ?"});
    EXPECT_EQ(dialogs().calls().back().icon, dialog_icon::exclamation);

    dialogs().clear();
    right_press(1, 3);          // a free cell
    right_press(totals_row, 2); // the totals row is no day
    right_press(0, 2);
    EXPECT_TRUE(dialogs().texts().isEmpty());

    dialogs().answer(dialog_answer::yes);
    right_press(3, 2);
    EXPECT_EQ(text(3, 2), "");
    EXPECT_EQ(colour(3, 2), yellow);
    EXPECT_EQ(stored_cell(1, 3, 2), QByteArray(15, ' '));
    // One subject is left in period 2, yet its total still reads 2: freeing a period does not
    // count the column again.
    EXPECT_EQ(totals()[1], "2") << "the totals row is left";
}

// Delete can ask two questions. Cancel at the first leaves the file as it was; OK and then No
// clears the marks alone; OK and then Yes clears the subjects as well.
TEST_F(StaffTimeTable, DeleteClearsTheMarksOrEveryPeriod)
{
    ASSERT_TRUE(open_window());
    click(2, 3);
    const QByteArray before = file_bytes(post_file());

    dialogs().answer(dialog_answer::cancel);
    QTest::mouseClick(window->task_options[1], Qt::LeftButton);
    EXPECT_EQ(file_bytes(post_file()), before) << "Cancel writes the time-table unchanged";

    dialogs().clear();
    dialogs().answer(dialog_answer::ok);
    dialogs().answer(dialog_answer::no);
    QTest::mouseClick(window->task_options[1], Qt::LeftButton);
    EXPECT_EQ(dialogs().texts(), QStringList({"ARE YOU SURE ?", "SUBJECT PERIODS ALSO ?"}));
    EXPECT_EQ(stored_cell(1, 2, 3), QByteArray(15, ' '));
    EXPECT_EQ(stored_cell(1, 4, 6), QByteArray(15, ' ')) << "a mark of an earlier opening";
    // A test for a mark that looked at the first and last letters alone would take this subject
    // for one and wipe it.
    EXPECT_EQ(stored_cell(1, 1, 1), "XHO:11:11X     ") << "a subject that begins and ends with X";
    EXPECT_EQ(stored_cell(1, 1, 2), "MAT:10:10A     ");
    EXPECT_EQ(colour(2, 3), taken) << "backgrounds stay";

    dialogs().answer(dialog_answer::ok);
    dialogs().answer(dialog_answer::yes);
    QTest::mouseClick(window->task_options[1], Qt::LeftButton);
    const QByteArray after = file_bytes(post_file());
    for (int d = 1; d <= 5; ++d)
        for (int p = 1; p <= 8; ++p)
            EXPECT_EQ(stored_cell(1, d, p), QByteArray(15, ' ')) << "day " << d << " period " << p;
    // Post 1 is the first record of 2182 bytes, so what follows belongs to other posts. The first
    // 35 bytes of its own record lie before the cells.
    EXPECT_EQ(after.mid(2182), before.mid(2182)) << "the other posts";
    EXPECT_EQ(after.left(35), before.left(35));
}

// A subject period under an extraordinary one shows with it, in its own colour, and is freed
// only as itself; a cell that holds the description alone has nothing of the member's to free.
TEST_F(StaffTimeTable, ASubjectPeriodUnderAnExtraordinaryOneStaysInSight)
{
    ASSERT_TRUE(open_window());
    // The cell shows two layers: the member's own subject from the post record and, on a second
    // line, a description that the post record does not hold. A save must therefore write back the
    // first line alone.
    EXPECT_EQ(text(2, 4), "ENG:11:11B\nSPORT");
    EXPECT_EQ(colour(2, 4), taken);
    EXPECT_GE(grid()->rowHeight(2), 2 * grid()->fontMetrics().height()) << "both lines show";
    EXPECT_EQ(text(5, 8).trimmed(), "CHOIR PRACTICE");
    EXPECT_EQ(colour(5, 8), grey);
    EXPECT_EQ(totals()[3], "1") << "the subject under it counts, the description does not";
    click(1, 3); // a save
    EXPECT_EQ(stored_cell(1, 2, 4), "ENG:11:11B     ");
    EXPECT_EQ(stored_cell(1, 5, 8), QByteArray(15, ' '));

    right_press(5, 8);
    EXPECT_TRUE(dialogs().texts().isEmpty()) << "nothing of the member's lies there";
    dialogs().answer(dialog_answer::yes);
    right_press(2, 4);
    EXPECT_EQ(dialogs().texts(), QStringList{"DO YOU REALLY WISH TO FREE DAY 2, PERIOD 4 ?"});
    EXPECT_EQ(stored_cell(1, 2, 4), QByteArray(15, ' '));
    EXPECT_EQ(text(2, 4).trimmed(), "SPORT");
    EXPECT_EQ(colour(2, 4), grey);
}

TEST_F(StaffTimeTable, WithoutASchoolRecordTheWindowCloses)
{
    // An empty school file leaves the window without the days and periods it needs to shape its
    // grid, so Form_Load refuses.
    ASSERT_TRUE(write_file(timetable_file(QStringLiteral("skl_dta_random.txt")), {}));
    EXPECT_FALSE(open_window());
    EXPECT_EQ(dialogs().texts(),
              QStringList{"NO PERIOD INFORMATION FOUND !!\r\rSEE SCHOOL DETAILS - DAYS/PERIODS ..."});
    EXPECT_EQ(dialogs().calls().back().icon, dialog_icon::critical);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(keys::RSTR_SKL.file_number, 0);
}

TEST_F(StaffTimeTable, APostWithoutARecordShowsAnEmptyGridAndWritesNothing)
{
    const QByteArray before = file_bytes(post_file());
    ASSERT_TRUE(open_window(QStringLiteral("4")));
    EXPECT_EQ(window->rostr_info->text(), "MAINTENANCE");
    EXPECT_FALSE(window->post_shown());
    click(1, 1);
    dialogs().answer(dialog_answer::ok);
    dialogs().answer(dialog_answer::yes);
    QTest::mouseClick(window->task_options[1], Qt::LeftButton);
    EXPECT_EQ(file_bytes(post_file()), before);
}

TEST_F(StaffTimeTable, AnotherWorkstationsChangeOutsideTheGridSurvivesASave)
{
    ASSERT_TRUE(open_window());
    QByteArray bytes = file_bytes(post_file());
    // The cells follow 35 bytes of other data, 15 bytes to a cell, with 11 day slots to a period.
    // Day 6 of period 1 is slot 6 + 11 = 17, at byte 35 + 15 * 17 = 290. The grid ends at day 5,
    // so this cell is out of its sight.
    const qsizetype day_6 = 35 + 15 * (6 + 11 * 1);
    bytes.replace(day_6, 15, "BIO:12:12A     ");
    ASSERT_TRUE(write_file(post_file(), bytes));
    // This save comes after the outside change and must not put back day 6 as it was when the
    // window opened.
    click(1, 3);
    EXPECT_EQ(stored_cell(1, 6, 1), "BIO:12:12A     ");
    EXPECT_EQ(stored_cell(1, 1, 3), "      X1X      ");
}

// ANNA and BEN have Smit's time-table open on two workstations. ANNA marks days 1 and 2 of
// period 3. BEN, whose window still shows them free, marks day 2 too: he is asked, and No keeps
// ANNA's period, which his window then shows with her other one. His mark of day 3 keeps both.
TEST_F(StaffTimeTable, TwoWorkstationsKeepThePeriodsEachChanged)
{
    QTemporaryDir runtime;
    // ANNA reports at two points: when her window is open and when both periods are marked. She is
    // told to go on after BEN's window has loaded, which fixes the order and leaves his grid out
    // of date.
    other_workstation anna("ANNA", runtime.filePath(QStringLiteral("ANNA")), [&](other_workstation& w) {
        EXPECT_TRUE(open_window());
        w.reached();
        click(1, 3);
        click(2, 3);
        w.reached();
    });
    ASSERT_TRUE(anna.await_reached()) << "ANNA's window is open";
    const QByteArray user = qgetenv("USER");
    qputenv("USER", "BEN");
    ASSERT_TRUE(open_window());
    anna.go_on();
    ASSERT_TRUE(anna.await_reached()) << "ANNA marked her periods";
    ASSERT_EQ(stored_cell(1, 2, 3), "      X2X      ");

    dialogs().answer(dialog_answer::no);
    click(2, 3);
    EXPECT_EQ(stored_cell(1, 1, 3), "      X1X      ");
    EXPECT_EQ(stored_cell(1, 2, 3), "      X2X      ");
    ASSERT_EQ(dialogs().texts(),
              QStringList{"ANOTHER WORKSTATION CHANGED THESE PERIODS AFTER YOU OPENED THIS "
                          "TIME-TABLE. THEY NOW HOLD:\r\n\r\nDAY 2, PERIOD 3\tX2X\r\n\r\n"
                          "MUST YOUR CHANGES REPLACE THEM?"});
    EXPECT_EQ(dialogs().calls().back().default_answer, dialog_answer::no);
    EXPECT_EQ(text(1, 3).trimmed(), "X1X") << "BEN's window shows what the record holds";
    EXPECT_EQ(text(2, 3).trimmed(), "X2X");
    EXPECT_EQ(totals()[2], "2");

    // BEN's refused mark used up number 1, so this one is X2X. His window now agrees with the
    // record, and no second question comes.
    click(3, 3);
    EXPECT_EQ(stored_cell(1, 1, 3), "      X1X      ");
    EXPECT_EQ(stored_cell(1, 2, 3), "      X2X      ");
    EXPECT_EQ(stored_cell(1, 3, 3), "      X2X      ") << "BEN's second mark";
    EXPECT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(anna.finished());
    qputenv("USER", user);
}

// A period marked under each fault a failing device or another workstation brings: the post
// file holds its old record or the new one, and the grid shows which.
TEST_F(StaffTimeTable, AMarkedPeriodUnderWriteFaultsIsStoredWholeOrNotAtAll)
{
    // The window is opened outside write and the click alone is inside it, so the save is what is
    // being tried. The cell's text is noted before and after, to be held against what the file
    // contains.
    run_write_faults({"time_table_cell",
                      [this](write_try& t) {
                          ASSERT_TRUE(open_window());
                          t.shown(text(1, 3));
                          t.write([&] { click(1, 3); });
                          t.shown(text(1, 3));
                      },
                      [] { return post_file(); }},
                     root());
}

} // namespace

} // namespace tavro::test
