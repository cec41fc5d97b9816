/*
 * Drives the staff attendance register through its real window with simulated clicks and keys,
 * then checks the grid, the dialogs and the files left behind. The fixture sets the language and
 * the kind of staff, opens the window and turns months, members and days into list rows and grid
 * cells. A typical test lays down an absence or calendar file, opens the register, picks a month,
 * marks days, leaves, and reads the file back or opens the register again. Files must be in place
 * before the window opens, and globals set before the step that reads them. The last tests repeat
 * saves beside a second workstation and under write faults.
 */
#include "tests/attendance/attendance_test.h"
#include "tests/support/other_workstation.h"
#include "tests/support/write_faults.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/month_calendar.h"
#include "ruvavo/attendance/sk417_prg.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/staff/staff_globals.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstring>
#include <memory>

namespace tavro::test {

namespace {

// 1 March 2026 is a Sunday: day 1 is column 3, day 2 (Monday) column 4.
constexpr int march = 3;
// Index of 1 March in a record's day_marks and day_reasons, so day d of March is at march_first +
// d - 1: Monday the 2nd is 61. The grid counts differently, with day d in column 2 + d.
constexpr int march_first = 60;
constexpr int monday_2nd = 4;
// Background of a day shaded as a weekend or a calendar day. Tests compare the exact colour, as
// the shading is not part of the cell's text.
const QColor closed = QColor(0xFF, 0xC0, 0xC0);

class StaffRegister : public attendance_test {
protected:
    // The tests expect English wording and file names. They mostly open the register without the
    // browser, so the choice of educators, which lists members 1 and 2, has to be made here.
    void SetUp() override
    {
        attendance_test::SetUp();
        ui_language_afrikaans = false;
        register_shows_educators = true;
    }

    // The window is destroyed while the base fixture still stands, because it works on that
    // fixture's files and globals.
    void TearDown() override
    {
        window.reset();
        attendance_test::TearDown();
    }

    // Replaces any window still held, so a second call acts as opening the register anew and
    // pointers into the old window become invalid. The wait matters because later clicks are aimed
    // at item rectangles, which need a laid-out window. The wait is checked with EXPECT, since a
    // fatal assertion cannot be used in a function that returns a value. The fixture keeps
    // ownership of the pointer returned.
    sk417_prg* open_register()
    {
        window = std::make_unique<sk417_prg>();
        window->Form_Load();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window.get();
    }

    // Takes the month as 1 to 12 while the list's rows count from 0, so March is row 2. Return
    // then picks the row as a user's key would.
    void choose_month(int month)
    {
        window->maand_lys->setCurrentRow(month - 1);
        QTest::keyClick(window->maand_lys, Qt::Key_Return);
    }

    QTableWidget* grid() const { return window->afw_grid; }
    QString text(int row, int column) const { return grid()->item(row, column)->text(); }
    // The reason is kept in the item's own data role, apart from the text. The text shows at most
    // a star for it, so tests must read both.
    QString reason(int row, int column) const
    {
        return grid()->item(row, column)->data(sk417_prg::reason_role).toString();
    }
    // The point is in viewport coordinates, which is why the mouse helpers send their events to
    // the grid's viewport and not to the grid itself.
    QPoint centre(int row, int column) const
    {
        return grid()->visualItemRect(grid()->item(row, column)).center();
    }
    void click(int row, int column) const
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centre(row, column));
    }
    // Entries count from 0: 1 is LATE, 4 the separator, 6 KURSUS. The list is expected to close
    // after any of the entries used here, the separator included.
    void pop_up_choice(int row, int column, int entry) const
    {
        QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, centre(row, column));
        QListWidget* list = window->ag_opsies;
        ASSERT_TRUE(list->isVisible());
        // Scrolling comes first because the item's rectangle, worked out next, depends on the
        // scroll position.
        list->scrollToItem(list->item(entry));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(entry)).center());
        EXPECT_FALSE(list->isVisible());
    }
    // Members start at row 2, below two heading rows. Gives -1 for a code that is not listed;
    // there is no item in such a row, so callers must name a listed member. Rows move when the
    // grid is sorted, so look the row up again afterwards.
    int row_of(const QString& code) const
    {
        for (int r = 2; r < grid()->rowCount(); ++r)
            if (text(r, 1) == code)
                return r;
        return -1;
    }
    // Exit, waiting until the modal showing (if any) has ended.
    void exit_window() { QTest::mouseClick(window->staff_exit, Qt::LeftButton); }

    // Leaving the register hides the window but does not destroy it, so a test can still query it
    // after exit_window().
    std::unique_ptr<sk417_prg> window;
};

TEST_F(StaffRegister, OpenedFromTheBrowserListsTheActiveMembersOfTheChosenKind)
{
    // Connects the register to the staff browser, whose button 6 opens it below.
    install_staff_attendance_register();
    sk411_prg* browser = sk411_prg::open(nullptr);
    ASSERT_TRUE(browser);
    for (bool educators : {true, false}) {
        SCOPED_TRACE(educators);
        show_educators = educators;
        QStringList listed;
        // Queued before the click, because the click does not return until the modal register has
        // closed. The lambda runs inside that modal loop and must end by pressing Exit. The wait
        // also keeps the captured locals valid while it runs.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<sk417_prg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(shown);
            shown->maand_lys->setCurrentRow(march - 1);
            QTest::keyClick(shown->maand_lys, Qt::Key_Return);
            for (int r = 2; r < shown->afw_grid->rowCount(); ++r)
                listed << shown->afw_grid->item(r, 1)->text() + u' ' + shown->afw_grid->item(r, 2)->text();
            QTest::mouseClick(shown->staff_exit, Qt::LeftButton);
        });
        QTest::mouseClick(browser->alg_opsies[6], Qt::LeftButton);
        // The browser's upkeep gives the other employees' post numbers an "A".
        EXPECT_EQ(listed, educators ? QStringList({"1 MNR J P Smit", "2 MEV A M Botha"})
                                    : QStringList({"A3 ME T Nkosi"}));
    }
    // Two educators and one other employee were listed in the two passes, and no day was marked,
    // so the records come from listing alone.
    EXPECT_EQ(absence_records().size(), 3u) << "an empty record for each listed member";
    delete browser;
}

// A general record of bytes no program writes gets no row and no absence record keyed on its
// noise; the register names it once, not again for the next month.
TEST_F(StaffRegister, AnUnreadableMemberRecordIsNamedAndGetsNoRecord)
{
    // The size is checked before the second record is overwritten. Index 1 here is the record the
    // message counts as RECORD 2.
    auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
    ASSERT_GE(records.size(), 2u);
    std::memset(static_cast<void*>(&records[1]), 0xFF, sizeof records[1]);
    write_general_file(records);
    open_register();
    choose_month(march);
    EXPECT_EQ(row_of(QStringLiteral("1")), 2);
    // Two heading rows and one member make three.
    EXPECT_EQ(grid()->rowCount(), 3) << "Botha's record is noise: Smit alone";
    ASSERT_EQ(absence_records().size(), 1u);
    EXPECT_EQ(absence_records()[0].staff_code.get().trimmed(), "1");
    // Going to a second month goes over the members again; the list of dialogs must still hold the
    // one message.
    choose_month(march + 1);
    EXPECT_EQ(dialogs().texts(),
              QStringList{"RECORD 2 OF prs_alg_random.txt CANNOT BE READ: THE STAFF MEMBER "
                          "IT HOLDS IS NOT LISTED.\r\n\r\nTHAT RECORD IS LEFT AS IT IS."});
}

TEST_F(StaffRegister, HeaderShowsTheYearNotTheLearnersGrade)
{
    // Set before the window opens, since the heading and title are made from the globals as it
    // loads.
    working_grade = QStringLiteral("12");
    open_register();
    EXPECT_EQ(window->dir_disp->text(), working_year) << "a learner's grade means nothing to the staff";
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("GR.")))
        << window->windowTitle().toStdString();
}

TEST_F(StaffRegister, ShadesWeekendsAndCalendarDays)
{
    month_calendar calendar = month_calendar::fresh(march, 2026);
    // Weeks fill rows from 1 with Sunday in column 0: 1 March is cell (1, 0), the 15th is (3, 0),
    // so the 20th is (3, 5).
    calendar.cell(3, 5) = QStringLiteral("20(P)"); // Friday 20 March
    // The flag true stores the calendar under the Afrikaans file name while the register runs in
    // English, so the shading of the 20th also shows that a calendar under the other language's
    // name is found.
    ASSERT_TRUE(write_month_calendar(program_folder, march, 2026, true, calendar));
    open_register();
    choose_month(march);

    // Three columns stand before the days, so day 31 is column 33, and one more column follows it.
    EXPECT_EQ(grid()->columnCount(), 31 + 4);
    EXPECT_EQ(text(0, 2), "STAFF MEMBER");
    EXPECT_EQ(text(0, 3), " 1");
    EXPECT_EQ(text(1, 3), "S");
    EXPECT_EQ(text(1, monday_2nd), "M");
    const int row = row_of("1");
    // Seven weekend days and the Friday noted in the calendar. Thursday the 19th, checked after
    // the loop, is an open day and has no brush at all.
    for (int day : {1, 7, 8, 20, 21, 22, 28, 29}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(grid()->item(row, 2 + day)->background().color(), closed);
    }
    EXPECT_EQ(grid()->item(row, 2 + 19)->background().style(), Qt::NoBrush);
    EXPECT_EQ(grid()->currentColumn(), monday_2nd);

    // Clicked twice, so that neither a first nor a repeated click marks the day. A single space is
    // the text of a day nobody has touched; an erased day has an empty text instead.
    click(row, 2 + 20);
    click(row, 2 + 20);
    EXPECT_EQ(text(row, 2 + 20), " ") << "a calendar day takes no click";
}

TEST_F(StaffRegister, FirstEnterOnlyColoursThenClicksMarkAbsent)
{
    open_register();
    choose_month(march);
    const int row = row_of("1");
    // The key goes to the cell the cursor starts on, Monday the 2nd. The day is coloured but its
    // text stays a single space, whereas the click on the next day marks it at once.
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(text(row, monday_2nd), " ");
    EXPECT_EQ(grid()->item(row, monday_2nd)->background().color(), QColor(0xC0, 0xFF, 0x7F));

    click(row, monday_2nd + 1);
    EXPECT_EQ(text(row, monday_2nd + 1), "a");

    pop_up_choice(row, monday_2nd + 2, 1); // LATE
    click(row, monday_2nd + 2);
    EXPECT_EQ(text(row, monday_2nd + 2), "l") << "a click keeps a mark";

    // Delete works on the current cell, which the click just before has made the Wednesday.
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(text(row, monday_2nd + 2), "");
    EXPECT_EQ(grid()->item(row, monday_2nd + 2)->background().color(), QColor(Qt::white));
}

TEST_F(StaffRegister, FirstClickMarksAbsent)
{
    open_register();
    choose_month(march);
    // The cursor starts on Monday the 2nd, the same column, yet this single click marks the day,
    // unlike the first Enter in the test before.
    click(row_of("2"), monday_2nd);
    EXPECT_EQ(text(row_of("2"), monday_2nd), "a");
}

TEST_F(StaffRegister, AReasonStaysWithItsMarkThroughASort)
{
    // Turns on the editing mode, in which leaving the register saves the marks; the reads from the
    // file further down depend on it.
    ruvavo_mode_flag = false;
    open_register();
    choose_month(march);
    const int smit = row_of("1");
    pop_up_choice(smit, monday_2nd, 6); // KURSUS, reason 2
    EXPECT_EQ(text(smit, monday_2nd), "a*");
    EXPECT_EQ(reason(smit, monday_2nd), "2");
    // Choosing LATE replaces the text and drops the star, but the reason chosen earlier stays in
    // the item's data and is saved with the new mark.
    pop_up_choice(smit, monday_2nd, 1); // LATE
    EXPECT_EQ(text(smit, monday_2nd), "l");
    EXPECT_EQ(reason(smit, monday_2nd), "2");
    pop_up_choice(smit, monday_2nd + 1, 4); // the separator changes nothing
    EXPECT_EQ(text(smit, monday_2nd + 1), " ");

    // Sorting goes by name, so Smit moves from row 2 to row 3 and the row number held in smit no
    // longer points at him.
    QTest::mouseClick(window->grid_sort, Qt::LeftButton);
    EXPECT_EQ(text(2, 1), "2") << "Botha sorts before Smit";
    const int moved = row_of("1");
    EXPECT_EQ(moved, 3);
    EXPECT_EQ(text(moved, monday_2nd), "l");
    EXPECT_EQ(reason(moved, monday_2nd), "2");

    exit_window();
    const auto records = absence_records();
    ASSERT_EQ(records.size(), 2u);
    // The record is picked by its code, so the check does not depend on the order of the records
    // in the file.
    const staff_absence_record& r = records[0].staff_code.get().trimmed() == "1" ? records[0] : records[1];
    EXPECT_EQ(mark_at(r, march_first + 1), "l");
    // The file holds the reason at a width of two, so 2 comes back as a space and 2. Opened again,
    // the register shows the star, because it builds the text from both stored fields.
    EXPECT_EQ(reason_at(r, march_first + 1), " 2");

    open_register();
    choose_month(march);
    EXPECT_EQ(text(row_of("1"), monday_2nd), "l*");
    EXPECT_EQ(reason(row_of("1"), monday_2nd), " 2");
}

TEST_F(StaffRegister, EraseAllEmptiesTheMembersMonthOnYes)
{
    auto smit = empty_absence_record(QStringLiteral("1"));
    // The Monday gets a mark without a reason and the Tuesday a reason without a mark. The grid
    // shows the second as a*, so a reason alone counts as an absence.
    smit.day_marks[march_first + 1].set(u"a");
    smit.day_reasons[march_first + 2].set(u" 1");
    write_absence_file({smit, empty_absence_record(QStringLiteral("2"))});
    open_register();
    choose_month(march);
    const int row = row_of("1");
    EXPECT_EQ(text(row, monday_2nd), "a");
    EXPECT_EQ(text(row, monday_2nd + 1), "a*");

    // The answer is queued first, because the dialog is asked and answered within the mouse press
    // that follows. Column 2 holds the member's name; a right press there asks about the whole
    // month instead of opening the list of marks.
    dialogs().answer(dialog_answer::no);
    QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, centre(row, 2));
    EXPECT_EQ(text(row, monday_2nd), "a");

    dialogs().answer(dialog_answer::yes);
    QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, centre(row, 2));
    ASSERT_EQ(dialogs().calls().size(), 2u);
    EXPECT_EQ(dialogs().calls()[1].text,
              "DO YOU WISH TO ERASE ALL ENTRIES FOR MNR J P Smit FOR MARCH           ?");
    EXPECT_EQ(dialogs().calls()[1].icon, dialog_icon::critical);
    // Every day of the month is checked, weekends included, and for the text and the reason
    // separately, since they are stored apart.
    for (int d = 1; d <= 31; ++d) {
        EXPECT_EQ(text(row, 2 + d), "") << d;
        EXPECT_EQ(reason(row, 2 + d), "") << d;
    }

    QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, centre(0, 2));
    EXPECT_EQ(dialogs().calls().size(), 2u) << "the heading rows ask nothing";
}

TEST_F(StaffRegister, InRuvavoExitKeepsTheFileButForAppendedRecords)
{
    auto smit = empty_absence_record(QStringLiteral("1"));
    smit.day_marks[march_first + 3].set(u"l");
    write_absence_file({smit});
    const QByteArray before = file_bytes(absence_file());
    open_register();
    choose_month(march);
    // These clicks must not reach the file. The mode flag stays as the fixture set it, unlike in
    // the tests that switch to editing.
    click(row_of("1"), monday_2nd);
    click(row_of("1"), monday_2nd);
    exit_window();
    EXPECT_FALSE(window->isVisible());

    const QByteArray after = file_bytes(absence_file());
    // The old bytes must still open the file unchanged. The one addition is the empty record for
    // member 2, who had none.
    EXPECT_EQ(after.left(before.size()), before);
    const auto records = absence_records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(record_bytes(records[1]), record_bytes(empty_absence_record(QStringLiteral("2"))));
}

TEST_F(StaffRegister, EditingModeKeepsAMarkOnAShadedDay)
{
    ruvavo_mode_flag = false;
    auto smit = empty_absence_record(QStringLiteral("1"));
    smit.day_marks[march_first].set(u"v"); // Sunday 1 March
    smit.day_reasons[march_first].set(u" 3");
    // A stored star on 4 March, index 63 and column 6, is shown as an a. Were the save to write
    // the grid's text back for untouched days, the star would be lost.
    smit.day_marks[march_first + 3].set(u"*");
    write_absence_file({smit, empty_absence_record(QStringLiteral("2"))});
    open_register();
    choose_month(march);
    EXPECT_EQ(text(row_of("1"), 3), "v*");
    EXPECT_EQ(grid()->item(row_of("1"), 3)->background().color(), closed);
    EXPECT_EQ(text(row_of("1"), 3 + 3), "a");
    exit_window();

    const auto records = absence_records();
    EXPECT_EQ(mark_at(records[0], march_first), "v");
    EXPECT_EQ(reason_at(records[0], march_first), " 3");
    EXPECT_EQ(mark_at(records[0], march_first + 3), "*") << "a day the user left keeps its stored mark";
}

// The month's save in the editing programs writes only the days the user changed, over the
// records as the file holds them: a day another workstation marked meanwhile keeps its mark, and
// an exit without a change writes nothing.
TEST_F(StaffRegister, TheMonthsSaveWritesOnlyTheDaysTheUserChanged)
{
    ruvavo_mode_flag = false;
    write_absence_file(
        {empty_absence_record(QStringLiteral("1")), empty_absence_record(QStringLiteral("2"))});
    // Kept as bytes, so that a rewrite with equal marks but other contents would show as well.
    const QByteArray before = file_bytes(absence_file());
    open_register();
    choose_month(march);
    exit_window();
    EXPECT_EQ(file_bytes(absence_file()), before) << "an exit without a change";

    open_register();
    choose_month(march);
    // Another workstation marks Smit's Tuesday in place meanwhile.
    auto other = absence_records()[0];
    other.day_marks[march_first + 2].set(u"s");
    // ReadWrite opens the file without emptying it. The write starts at offset 0 and covers just
    // the first record, Smit's, leaving the second as it was.
    QFile file(*host_path(absence_file()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(record_bytes(other));
    file.close();
    // The register read the file before the outside mark was made, so its grid knows nothing of
    // the Tuesday. Saving the whole row from the grid would wipe that mark.
    click(row_of("1"), monday_2nd);
    exit_window();
    const auto records = absence_records();
    EXPECT_EQ(mark_at(records[0], march_first + 1), "a") << "the day the user marked";
    EXPECT_EQ(mark_at(records[0], march_first + 2), "s") << "the day marked elsewhere";
}

TEST_F(StaffRegister, ResetClosedWithoutAPickAsksNothing)
{
    write_absence_file({empty_absence_record(QStringLiteral("1"))});
    const QByteArray before = file_bytes(absence_file());
    open_register();
    // The calendar is modal, so closing it has to be queued before the press that opens it. Closed
    // without a day picked, the reset must stop before its question and before making a copy in
    // the save folder.
    QTimer::singleShot(0, [] {
        QWidget* calendar = QApplication::activeModalWidget();
        ASSERT_TRUE(calendar);
        EXPECT_EQ(calendar->objectName(), "sk0_calendar");
        calendar->close();
    });
    QTest::mousePress(window->task_options[1], Qt::RightButton);
    EXPECT_TRUE(dialogs().calls().empty());
    EXPECT_EQ(file_bytes(absence_file()), before);
    EXPECT_FALSE(file_exists(join_suite_path(staff_folder(), QStringLiteral("save\\prs_afw_random.txt"))));
}

TEST_F(StaffRegister, CalendarPanelMarksSavesAndUndoes)
{
    open_register();
    // Rows count from 0, so June is 5. The panel is expected to show June, the row made current
    // here; the press itself goes to a fixed point in the list.
    window->maand_lys->setCurrentRow(5); // June
    QTest::mousePress(window->maand_lys->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_TRUE(window->maand_kalender_raam->isVisible());
    QTableWidget* calendar = window->maand_kalender;
    EXPECT_EQ(calendar->item(1, 1)->text(), "1"); // Monday 1 June 2026
    EXPECT_EQ(calendar->item(3, 2)->text(), "16");

    const QPoint sixteenth = calendar->visualItemRect(calendar->item(3, 2)).center();
    QTest::mouseClick(calendar->viewport(), Qt::LeftButton, {}, sixteenth);
    // Double-clicking a day opens the list of kinds, whose second entry puts (P) after the day
    // number.
    QTest::mouseDClick(calendar->viewport(), Qt::LeftButton, {}, sixteenth);
    ASSERT_TRUE(window->mk_opsies->isVisible());
    QListWidget* kinds = window->mk_opsies;
    QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(kinds->item(1)).center());
    EXPECT_EQ(calendar->item(3, 2)->text(), "16(P)");
    QTest::mouseClick(window->mk_save, Qt::LeftButton);
    EXPECT_FALSE(window->maand_kalender_raam->isVisible());
    const QString english = join_suite_path(program_folder, QStringLiteral("maand_kalender_JUNE.2026"));
    EXPECT_TRUE(file_exists(english));

    // A file under the other language's name goes too.
    ASSERT_TRUE(write_month_calendar(program_folder, 6, 2026, true, month_calendar::fresh(6, 2026)));
    QTest::mouseClick(window->task_options[1], Qt::LeftButton);
    EXPECT_EQ(window->day_notes()[16], "P");
    QTest::mouseClick(window->mk_undo, Qt::LeftButton);
    EXPECT_FALSE(file_exists(english));
    EXPECT_FALSE(file_exists(join_suite_path(program_folder, QStringLiteral("maand_kalender_JUNIE.2026"))));
    EXPECT_EQ(calendar->item(3, 2)->text(), "16");
    EXPECT_TRUE(window->maand_kalender_raam->isVisible());
}

// SAVE stores only the cells the user changed, into the calendar as the file holds it: without
// a change nothing is written, and a day another workstation noted meanwhile keeps its note.
TEST_F(StaffRegister, CalendarSaveStoresOnlyTheCellsTheUserChanged)
{
    open_register();
    const QString june = join_suite_path(program_folder, QStringLiteral("maand_kalender_JUNE.2026"));
    const auto open_june = [this] {
        window->maand_lys->setCurrentRow(5);
        QTest::mousePress(window->maand_lys->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        ASSERT_TRUE(window->maand_kalender_raam->isVisible());
    };
    open_june();
    // Saving closes the panel, which is why it is opened again for the second half of the test.
    QTest::mouseClick(window->mk_save, Qt::LeftButton);
    EXPECT_FALSE(file_exists(june)) << "saved without a change";

    open_june();
    month_calendar elsewhere = month_calendar::fresh(6, 2026);
    elsewhere.cell(2, 3) = QStringLiteral("10(H)"); // Wednesday 10 June
    // Written after the panel was opened, so the panel still shows a plain 10. The save has to
    // read the file again and add the 16th to it for both notes to survive.
    ASSERT_TRUE(write_month_calendar(program_folder, 6, 2026, false, elsewhere));
    QTableWidget* calendar = window->maand_kalender;
    const QPoint sixteenth = calendar->visualItemRect(calendar->item(3, 2)).center();
    QTest::mouseClick(calendar->viewport(), Qt::LeftButton, {}, sixteenth);
    QTest::mouseDClick(calendar->viewport(), Qt::LeftButton, {}, sixteenth);
    QListWidget* kinds = window->mk_opsies;
    QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(kinds->item(1)).center());
    QTest::mouseClick(window->mk_save, Qt::LeftButton);
    const month_calendar_read saved = read_month_calendar(program_folder, 6, 2026, false);
    ASSERT_TRUE(saved.calendar);
    EXPECT_EQ(saved.calendar->cell(2, 3), "10(H)");
    EXPECT_EQ(saved.calendar->cell(3, 2), "16(P)");
}

// Two workstations marking the month's register for the same members and leaving it at the
// same moment: each member's record ends with both workstations' days.
TEST_F(StaffRegister, TwoRegistersSavedAtOnceKeepBothWorkstationsDays)
{
    ruvavo_mode_flag = false; // the editing programs save on leaving
    // School days of March's first two weeks (the columns the grid shows whole), one pair a
    // round: this workstation's day and the other's.
    constexpr std::array<std::array<int, 2>, 5> days{{{4, 5}, {6, 7}, {11, 12}, {13, 14}, {8, 15}}};
    constexpr int rounds = int(days.size());
    const auto column = [&](int round, bool other) { return days[std::size_t(round)][other ? 1 : 0]; };
    // Opens the register and marks the day for both members but does not leave it, so that both
    // sides have unsaved marks over the same file before either saves.
    const auto mark = [&](int round, bool other) {
        open_register();
        choose_month(march);
        for (const char* member : {"1", "2"})
            click(row_of(QLatin1String(member)), column(round, other));
    };
    QTemporaryDir runtime;
    // The other side stops twice a round, once with its marks made and once with them saved. The
    // loop below must answer each stop with await_reached() and go_on(), or the two sides fall out
    // of step.
    other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
        for (int round = 0; round < rounds; ++round) {
            mark(round, true);
            self.reached();
            exit_window();
            self.reached();
        }
    });
    for (int round = 0; round < rounds; ++round) {
        mark(round, false);
        ASSERT_TRUE(other.await_reached());
        // Letting the other side go right before leaving here makes the two saves overlap. The
        // second wait ends the round after both saves, so the next one starts from a settled file.
        other.go_on();
        exit_window();
        ASSERT_TRUE(other.await_reached());
        other.go_on();
    }
    EXPECT_TRUE(other.finished());
    open_register();
    choose_month(march);
    // Five rounds, two workstations and two members make 20 marks, all read from one register
    // opened after the last save.
    for (int round = 0; round < rounds; ++round)
        for (bool by_other : {false, true})
            for (const char* member : {"1", "2"})
                EXPECT_EQ(text(row_of(QLatin1String(member)), column(round, by_other)), "a")
                    << "member " << member << ", round " << round << (by_other ? ", the other's day" : ", this day");
}

// A mark saved on leaving the register, under each fault a failing device or another
// workstation brings: the absence file holds its old records or the new ones, and the register
// opened again shows which. The records of removed members, freed as the month is saved, are
// part of the same change.
TEST_F(StaffRegister, MarksSavedUnderWriteFaultsAreStoredWholeOrNotAtAll)
{
    // Shows one cell before and after the save, so what a user sees can be compared with what the
    // file holds. Two members are marked, which puts changes in two records and would reveal a
    // save that stored just one. Only the exit runs inside t.write(), as that is the step that
    // saves.
    const auto save_marks = [this](write_try& t) {
        ruvavo_mode_flag = false; // the editing programs save on leaving
        open_register();
        choose_month(march);
        t.shown(text(row_of("2"), monday_2nd));
        click(row_of("2"), monday_2nd);
        click(row_of("1"), monday_2nd + 1);
        t.write([&] { exit_window(); });
        open_register();
        choose_month(march);
        t.shown(text(row_of("2"), monday_2nd));
    };
    const std::vector<write_path> rows = {
        // Another workstation marks the register of the same month meanwhile.
        {.name = "register_marks",
         .road = save_marks,
         .kept_file = [] { return absence_file(); },
         .shared_file = [] { return absence_file(); },
         .record_length = int(sizeof(staff_absence_record))},
        {.name = "register_marks_freeing_a_removed_members_record",
         .road = save_marks,
         .kept_file = [] { return absence_file(); },
         .prepare =
             [] {
                 auto records = absence_records();
                 // The removed member's record goes in front, so the records of the listed members
                 // stand behind the one that the save frees.
                 records.insert(records.begin(), empty_absence_record(QStringLiteral("..9")));
                 write_absence_file(records);
             },
         .shared_file = [] { return absence_file(); },
         .record_length = int(sizeof(staff_absence_record))},
    };
    for (const write_path& path : rows) {
        SCOPED_TRACE(path.name);
        run_write_faults(path, root());
    }
}

// A day marked in June's calendar and saved, over the calendar saved before: the calendar file
// holds its old text or the new one, and the panel opened again shows which.
TEST_F(StaffRegister, ACalendarSavedUnderWriteFaultsIsStoredWholeOrNotAtAll)
{
    // Returns the text of the 16th, so that opening the panel also gives the value to report: 16
    // from the old calendar, 16(P) from the new one.
    const auto open_june = [this] {
        window->maand_lys->setCurrentRow(5);
        QTest::mousePress(window->maand_lys->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        return window->maand_kalender->item(3, 2)->text();
    };
    run_write_faults({"month_calendar",
                      [&](write_try& t) {
                          open_register();
                          t.shown(open_june());
                          QTableWidget* calendar = window->maand_kalender;
                          const QPoint sixteenth = calendar->visualItemRect(calendar->item(3, 2)).center();
                          QTest::mouseClick(calendar->viewport(), Qt::LeftButton, {}, sixteenth);
                          QTest::mouseDClick(calendar->viewport(), Qt::LeftButton, {}, sixteenth);
                          QListWidget* kinds = window->mk_opsies;
                          QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {},
                                            kinds->visualItemRect(kinds->item(1)).center());
                          t.write([&] { QTest::mouseClick(window->mk_save, Qt::LeftButton); });
                          t.shown(open_june());
                      },
                      {},
                      [] {
                          // Saves an unmarked calendar first, so that a failed save has an old
                          // text to keep. The empty braces before this lambda leave the kept file
                          // unset.
                          ASSERT_TRUE(write_month_calendar(program_folder, 6, 2026, false,
                                                           month_calendar::fresh(6, 2026)));
                      }},
                     root());
}

} // namespace

} // namespace tavro::test
