/*
 * Drives the learner window's upkeep options through clicks, keys and queued dialog answers, then
 * reads the learner table, the file of removed learners, the locks and the audit trail to see what
 * was done. A typical test opens the form, brings up the grid or an option, and confirms with
 * del_grid_ok. Answers and printer choices have to be queued before the action that asks for them.
 * Table checks name a row by its one-based record number, not by its place in the grid. The last
 * tests call print_duplicate_list() directly, once for paper and once for export.
 */
#include "tests/learner_admin/learner_admin_window_test.h"
#include "common/printing/print_state.h"
#include "tests/support/workbook_text.h"

#include <QImage>
#include <QLabel>

namespace tavro::test {

namespace {

TEST_F(LearnerUpkeep, GridListsValidInactiveLearnersAndTakesClicksAndCopies)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    show_grid(form);
    QTableWidget* grid = form->ppl_del_grid;
    ASSERT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "SURNAME,NAMES");
    EXPECT_EQ(grid->horizontalHeaderItem(6)->text(), "DELETE");
    // Column 0 holds record numbers and column 1 learner numbers, so these two lists describe the
    // same five rows: record 4 is 1234570 and record 2 is 1234568. Both are ADAMS, and class 10A
    // puts record 4 ahead of record 2 in 10B.
    EXPECT_EQ(column(grid, 0), QStringList({"4", "2", "7", "1", "8"})) << "by name, then class";
    EXPECT_EQ(column(grid, 1), QStringList({"1234570", "1234568", "1234572", "1234567", "1234573"}));
    EXPECT_EQ(grid->item(0, 2)->text(), "ADAMS, Piet");
    EXPECT_EQ(column(grid, 3), QStringList({"10A", "10B", "10B", "10A", "10C"}));

    // Under clicks, columns 5 and 6 exclude each other: marking one blanks the other, so a user
    // cannot click a row into both activation and deletion.
    click_cell(grid, 0, 5);
    EXPECT_EQ(grid->item(0, 5)->text(), mark);
    click_cell(grid, 0, 6);
    EXPECT_EQ(grid->item(0, 6)->text(), mark) << "the mark moves";
    EXPECT_EQ(grid->item(0, 5)->text(), no_mark);
    click_cell(grid, 0, 6);
    EXPECT_EQ(grid->item(0, 6)->text(), no_mark) << "a second click clears";
    click_cell(grid, 1, 2);
    EXPECT_EQ(grid->item(1, 5)->text(), mark) << "a click in a fixed column marks activation";

    // Row 2 gets the mark a copy would spread, while rows 3 and 4 are still untouched, so anything
    // that turned up in them could only come from the key press.
    click_cell(grid, 2, 6);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(column(grid, 6).mid(3), QStringList({"", ""})) << "Shift+Alt+Down copies nothing";
    // Set again so that the next press starts from row 2 wherever the last one left the cursor.
    // Alt+Down repeats the cell's text down to the last row: rows 2 to 4 end up marked and the
    // current row stays 2.
    grid->setCurrentCell(2, 6);
    QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(column(grid, 6).mid(2), QStringList({mark, mark, mark}));
    EXPECT_EQ(column(grid, 5).mid(3), QStringList({"", ""})) << "the other column is left alone";
    EXPECT_EQ(grid->currentRow(), 2);

    // Row 1 has its mark in column 5, so the value taken from column 6 is blank, and it overwrites
    // the marks just copied into rows 2 to 4.
    grid->setCurrentCell(1, 6);
    QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(column(grid, 6).mid(1), QStringList({no_mark, no_mark, no_mark, no_mark})) << "an empty cell clears";
}

TEST_F(LearnerUpkeep, MarksAreAppliedUnderLocksAndDeletedRowsKeptFirst)
{
    // Under this program name a deleted row is emptied in the table itself. Tests below that leave
    // it out and look at the table afterwards expect the row to stay.
    run_as(QStringLiteral("TAVRO-ADMIN"));
    lock_held_by_other("10:1234567");
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    show_grid(form);
    QTableWidget* grid = form->ppl_del_grid;
    // Written straight into the cells, because clicks would move the mark from one column to the
    // other and could not leave both set.
    grid->item(0, 5)->setText(mark); // ADAMS 10A: both marks, activated
    grid->item(0, 6)->setText(mark);
    click_cell(grid, 1, 6); // ADAMS 10B
    click_cell(grid, 3, 6); // SMIT, held by another user
    QTest::mouseClick(form->del_grid_ok, Qt::LeftButton);

    // One message for the one row locked elsewhere. Record 1 keeps its status and number although
    // it was marked for deletion, and the refusal does not stop the other rows from being handled.
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains("IDENTIFICATION = 10:1234567 IS CURRENTLY IN USE!"));
    EXPECT_EQ(field_of(1, "PD_AKTIEF"), "*");
    EXPECT_EQ(field_of(1, "PD_T_NR"), "1234567");
    // With both marks set, activation wins: the status is blanked, and 1234570 is missing from the
    // removed learners checked below.
    EXPECT_EQ(field_of(4, "PD_AKTIEF"), "");
    EXPECT_EQ(field_of(2, "PD_T_NR"), "0") << "emptied after its copy";
    EXPECT_EQ(field_of(2, "PD_VAN"), "");
    EXPECT_EQ(removed_learners(), QStringList({"1234568 P"}));
    // As record numbers the entries run 8, 7, 4, 2, 2. Records 7 and 8 carry no mark and still
    // appear, the deleted record 2 appears twice, and record 1 is absent because its lock was
    // refused.
    EXPECT_EQ(audit_texts(QStringLiteral("LEARNER=")),
              QStringList({"LEARNER=10:1234573", "LEARNER=10:1234572", "LEARNER=10:1234570", "LEARNER=10:1234568",
                           "LEARNER=10:1234568"}));
    // The locks taken during the pass are gone again; what remains is the entry the other user
    // held from the start.
    EXPECT_EQ(lock_entries(), QStringList({"SOMEONE ELSE=10:1234567"}));
    EXPECT_TRUE(form->ppl_grid->isVisible());
    EXPECT_FALSE(form->ppl_del_grid->isVisible());
    EXPECT_TRUE(form->options_frame->isVisible());
}

TEST_F(LearnerUpkeep, AFailedCopyLeavesTheRowAndNamesTheLearner)
{
    run_as(QStringLiteral("TAVRO-ADMIN"));
    // Creates the file empty before writes to it are refused, so that the copy fails on a file
    // that exists and removed_learners() has something to read.
    ASSERT_TRUE(write_file(removed_file(), QByteArray()));
    refuse_writes_to(*host_path(removed_file()));
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    // The range option asks a warning question first: "no" goes on into range mode, while "yes"
    // closes the window.
    dialogs().answer(dialog_answer::no);
    choose_upkeep_option(form, 2);
    ASSERT_TRUE(form->range_delete_mode);
    item_of(form, "1234568")->setCheckState(0, Qt::Checked);
    // Forgets the range warning, so the last text read below comes from the OK button.
    dialogs().clear();
    QTest::mouseClick(form->del_grid_ok, Qt::LeftButton);

    ASSERT_FALSE(dialogs().texts().isEmpty());
    EXPECT_TRUE(dialogs().texts().last().contains("LEARNER 1234568 ADAMS, PIET COULD NOT BE COPIED"))
        << dialogs().texts().last().toStdString();
    // The copy comes before the emptying, so a failed copy must leave number and surname in place;
    // otherwise the learner would be lost from both files.
    EXPECT_EQ(field_of(2, "PD_T_NR"), "1234568");
    EXPECT_EQ(field_of(2, "PD_VAN"), "ADAMS");
    EXPECT_TRUE(removed_learners().isEmpty());
}

TEST_F(LearnerUpkeep, WhereTheTableKeepsItsRowsAMarkedRowIsCopiedOnce)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    // No cell is marked here. The "P" written into the table after loading is what gets record 2
    // copied, which shows that OK reads the status from the table again.
    show_grid(form);
    // Another workstation marks the learner for deletion after the list was loaded.
    set_field_of(2, "PD_AKTIEF", QStringLiteral("P"));
    alarm(60); // a pass that restarted on the kept "P" would never end
    QTest::mouseClick(form->del_grid_ok, Qt::LeftButton);
    // Cancels the pending signal. Left running, it would go off up to a minute later and end the
    // test process in the middle of some other test.
    alarm(0);
    EXPECT_EQ(removed_learners(), QStringList({"1234568 P"}));
    EXPECT_EQ(field_of(2, "PD_T_NR"), "1234568") << "the table keeps every row";
    EXPECT_EQ(form->ppl_grid->topLevelItemCount(), 6);
}

TEST_F(LearnerUpkeep, EmptyGridOkReturnsToTheListWithoutReloading)
{
    // The only learner is active, so the grid of inactive learners comes up with no rows. The
    // table is written before open(), which loads it.
    write_learners({{501, "BOTHA", "ANNA", "", "10A"}});
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    show_grid(form);
    EXPECT_EQ(form->ppl_del_grid->rowCount(), 0);
    // A marker that exists in the list item alone. A reload would replace it with the surname from
    // the table, so finding it afterwards proves that the list was left as it was.
    form->ppl_grid->topLevelItem(0)->setText(2, QStringLiteral("kept"));
    QTest::mouseClick(form->del_grid_ok, Qt::LeftButton);
    EXPECT_TRUE(form->ppl_grid->isVisible());
    EXPECT_FALSE(form->ppl_del_grid->isVisible());
    EXPECT_EQ(form->ppl_grid->topLevelItem(0)->text(2), "kept");
}

TEST_F(LearnerUpkeep, YesToTheRangeWarningClosesTheWindow)
{
    ASSERT_NE(open(), nullptr);
    dialogs().answer(dialog_answer::yes);
    choose_upkeep_option(m_form, 2);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(grade_files_closed());
}

TEST_F(LearnerUpkeep, RangeDeletionCopiesTheTickedLearnersOfASortedList)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    dialogs().answer(dialog_answer::no);
    choose_upkeep_option(form, 2);
    ASSERT_TRUE(form->range_delete_mode);
    EXPECT_TRUE(form->ppl_grid->isVisible());
    EXPECT_TRUE(form->del_grid_ok->isVisible());
    EXPECT_TRUE(form->ppl_grid->toolTip().contains("PERMANENTLY deleted!"));
    ASSERT_EQ(form->ppl_grid->topLevelItem(0)->checkState(0), Qt::Unchecked) << "check boxes shown";
    // Sorting before ticking makes the order on screen differ from the order of the records, so a
    // tick has to lead to its learner by something other than the row position.
    form->ppl_grid->sortItems(1, Qt::DescendingOrder);
    item_of(form, "1234569")->setCheckState(0, Qt::Checked);
    item_of(form, "1234572")->setCheckState(0, Qt::Checked);
    QTest::mouseClick(form->del_grid_ok, Qt::LeftButton);

    // 1234569 was ticked first, yet 1234572 is expected first: the copies follow the descending
    // list, not the order of the ticks. The text after the number is the learner's status, blank
    // for an active one.
    EXPECT_EQ(removed_learners(), QStringList({"1234572 *", "1234569"}));
    EXPECT_EQ(audit_texts(QStringLiteral("DELETE RANGE")), QStringList({"DELETE RANGE LEARNERS"}));
    EXPECT_TRUE(closed());
    sk125_prg* again = reopened(nullptr);
    ASSERT_NE(again, nullptr) << "the window opens anew";
    EXPECT_FALSE(again->range_delete_mode);
    EXPECT_EQ(again->ppl_grid->topLevelItemCount(), 6) << "the table keeps its rows";

    // The same learner a second time: its record is replaced.
    dialogs().answer(dialog_answer::no);
    choose_upkeep_option(again, 2);
    item_of(again, "1234569")->setCheckState(0, Qt::Checked);
    QTest::mouseClick(again->del_grid_ok, Qt::LeftButton);
    // Still two entries in the same order: the second copy of 1234569 takes the place of the first
    // and is not appended.
    EXPECT_EQ(removed_learners(), QStringList({"1234572 *", "1234569"}));
}

TEST_F(LearnerUpkeep, RangeDeletionWithoutTicksOrWithVanishedRows)
{
    struct range_case {
        const char* label;
        bool tick;
        bool shorten_table;
    };
    for (const range_case c : {range_case{"nothing ticked", false, false},
                               range_case{"the ticked row was removed after the load", true, true}}) {
        SCOPED_TRACE(c.label);
        // Each pass starts from a full table, an empty removed file and no audit trail. Without
        // that, the single DELETE RANGE entry expected below would be two on the second pass.
        write_learners(grade_ten);
        ASSERT_TRUE(write_file(removed_file(), QByteArray()));
        delete_file(audit_trail_file());
        sk125_prg* form = open();
        ASSERT_NE(form, nullptr);
        dialogs().answer(dialog_answer::no);
        choose_upkeep_option(form, 2);
        if (c.tick)
            item_of(form, "1234573")->setCheckState(0, Qt::Checked);
        // Done after the tick, so the list still shows 1234573 while the table has lost its last
        // row. The pass has to get by without that record and without copying another in its
        // place.
        if (c.shorten_table)
            write_learners(std::vector<upkeep_learner>(std::begin(grade_ten), std::end(grade_ten) - 1));
        QTest::mouseClick(form->del_grid_ok, Qt::LeftButton);

        EXPECT_TRUE(removed_learners().isEmpty());
        // The range deletion is logged once even when it copies nobody, and the window closes in
        // both cases.
        EXPECT_EQ(audit_texts(QStringLiteral("DELETE RANGE")).size(), 1);
        EXPECT_TRUE(audit_texts(QStringLiteral("LEARNER=")).isEmpty()) << "no lock taken";
        EXPECT_TRUE(closed());
        sk125_prg* again = reopened(nullptr);
        ASSERT_NE(again, nullptr);
        delete again;
        close_data_file(std::int16_t(close_all_files));
    }
}

TEST_F(LearnerUpkeep, ClickSelectsAndDoubleClickLocksAndReloads)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    click_learner(form, "1234567");
    EXPECT_TRUE(form->afwesighede->isEnabled());
    // The comparison is exact: a float holds whole numbers up to 16,777,216 without rounding, so
    // seven-digit learner numbers fit.
    EXPECT_EQ(current_learner_number, 1234567.0f);
    // Positions in the recordset count from 0, so record 1 is at position 0.
    EXPECT_EQ(form->ppl_dta.recordset().absolute_position(), 0);
    EXPECT_FALSE(form->foto_raam->isVisible()) << "no photo";

    const QString photos = join_suite_path(admin_data_path, QStringLiteral("fotos"));
    ASSERT_TRUE(create_folder_path(photos));
    QImage photo(4, 4, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    // The photo is found by learner number as the file name. It is written before the click
    // because the click is what looks for it; 1234567 has none, so its frame stayed hidden.
    ASSERT_TRUE(photo.save(*host_path(join_suite_path(photos, QStringLiteral("1234572.bmp")))));
    click_learner(form, "1234572");
    EXPECT_TRUE(form->foto_raam->isVisible());
    EXPECT_FALSE(form->ppl_picture->pixmap().isNull());

    QTest::keyClick(form->ppl_grid, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(form->foto_raam->isVisible());
    // A single entry, for the Shift+Return. The two clicks before it selected learners without
    // locking them, and the empty lock list shows that the lock was released again.
    EXPECT_EQ(audit_texts(QStringLiteral("LEARNER=")), QStringList({"LEARNER=10:1234572"}));
    EXPECT_TRUE(lock_entries().isEmpty());
    EXPECT_EQ(form->ppl_grid->topLevelItemCount(), 6);
    click_learner(form, "1234572");
    EXPECT_TRUE(form->foto_raam->isVisible()) << "the next click shows the photo again";
}

class DuplicateLearners : public LearnerUpkeep {
protected:
    void SetUp() override
    {
        LearnerUpkeep::SetUp();
        // Records 1 to 7 in this order. 123 is held by records 1, 2 and 6, and the inactive record
        // 1 counts as its first holder, so 2 and 6 are the duplicates. Records 3 and 5 share 456
        // but are not reported, because the lower-case surname in record 3 is passed over. Records
        // 2 and 7 share a name under different numbers, which is no duplicate.
        write_learners({{123, "ALPHA", "ONE", "*", "10A"},
                        {123, "BRAVO", "TWO", "", "10A"},
                        {456, "de Wet", "THREE", "", "10A"},
                        {0, "CHARLIE", "FOUR", "", "10A"},
                        {456, "DELTA", "FIVE", "", "10A"},
                        {123, "ECHO", "SIX", "", "10B"},
                        {789, "BRAVO", "TWO", "", "10A"}});
    }
};

TEST_F(DuplicateLearners, LaterHoldersOfANumberAreListedAndTheWindowCloses)
{
    struct kind_case {
        const char* program;
        const char* count_text;
        bool second_question;
        const char* made_inactive;
    };
    const kind_case cases[] = {
        {"TAVRO-RUVAVO", "2 DUPLICATES FOUND ...", false, ""},
        {"TAVRO-ADMIN", "2 DUPLICATES REMOVED ...", true, "*"},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.program);
        run_as(QLatin1String(c.program));
        dialogs().clear();
        sk125_prg* form = open();
        ASSERT_NE(form, nullptr);
        dialogs().clear();
        // One answer for each question expected: the first is about printing, the second, asked
        // under TAVRO-ADMIN, about permanent deletion. Both get "no", so the duplicates are at
        // most made inactive.
        dialogs().answer(dialog_answer::no);
        if (c.second_question)
            dialogs().answer(dialog_answer::no);
        form->options_frame->hide();
        choose_upkeep_option(form, 1);

        ASSERT_EQ(dialogs().texts().size(), c.second_question ? 2 : 1);
        EXPECT_EQ(dialogs().texts()[0], QString::fromLatin1(c.count_text) +
                                            "\r\n\r\nDO YOU WANT TO PRINT A LIST OF DUPLICATE(S) REMOVED ?");
        if (c.second_question) {
            EXPECT_EQ(dialogs().texts()[1],
                      "2 DUPLICATES MADE INACTIVE ...\r\n\r\nDO YOU WANT TO DELETE THESE PERMANENTLY ?");
        }
        EXPECT_EQ(field_of(2, "PD_AKTIEF"), c.made_inactive);
        EXPECT_EQ(field_of(6, "PD_AKTIEF"), c.made_inactive);
        EXPECT_EQ(field_of(5, "PD_AKTIEF"), "") << "456 after a lower-case surname holds the number first";
        EXPECT_EQ(field_of(1, "PD_AKTIEF"), "*");
        EXPECT_TRUE(closed());
        EXPECT_TRUE(grade_files_closed());
        // Puts the two statuses back, so that the next program starts from the same table and
        // finds the same two duplicates.
        set_field_of(2, "PD_AKTIEF", QString());
        set_field_of(6, "PD_AKTIEF", QString());
    }
}

TEST_F(DuplicateLearners, ThePrintedListComesFromThePrinterChoice)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    dialogs().clear();
    dialogs().answer(dialog_answer::yes);
    // Set up before the option is chosen, because the printer choice comes up and has to be
    // answered while choose_upkeep_option() is still running.
    click_on_printer_choice("druk_ok");
    choose_upkeep_option(form, 1);
    const QString text = printed().text();
    EXPECT_TRUE(text.contains("DUPLICATES FOUND")) << text.toStdString();
    EXPECT_TRUE(text.contains("123 BRAVO, TWO"));
    EXPECT_TRUE(text.contains("123 ECHO, SIX"));
    // 789 is BRAVO, TWO again, the same name as a listed duplicate, so its absence shows that
    // numbers are compared and not names.
    EXPECT_FALSE(text.contains("789"));
}

TEST_F(DuplicateLearners, NoneFoundKeepsTheWindowOpen)
{
    write_learners({{123, "ALPHA", "ONE", "", "10A"}, {124, "ALPHA", "ONE", "", "10A"}});
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    dialogs().clear();
    // Hidden beforehand so that the last check means something: with nothing to remove, the option
    // itself has to bring the frame back.
    form->options_frame->hide();
    choose_upkeep_option(form, 1);
    EXPECT_EQ(dialogs().texts(), QStringList({"NO DUPLICATES REMOVED ..."}));
    EXPECT_FALSE(closed());
    EXPECT_TRUE(form->options_frame->isVisible());
}

// Builds lines in the form of the printed list, from "1001 SURNAME1, NAMES" to "1080 SURNAME80,
// NAMES". Eighty are enough to need a second page.
QStringList eighty_duplicates()
{
    QStringList lines;
    for (int n = 1; n <= 80; ++n)
        lines << QStringLiteral("%1 SURNAME%2, NAMES").arg(1000 + n).arg(n);
    return lines;
}

TEST_F(DuplicateLearners, ALongListRunsOntoAPageUnderItsOwnHeader)
{
    // Date and time are pinned because the output is compared with a stored text, which the real
    // clock would change on each run.
    set_fixed_today(QDate(2026, 3, 2));
    set_fixed_time(QTime(14, 30, 15));
    print_duplicate_list(eighty_duplicates());
    set_fixed_today(QDate());
    const QString text = printed().text();
    EXPECT_EQ(text.count(QStringLiteral("DUPLICATES FOUND")), 2);
    EXPECT_TRUE(text.contains("1080 SURNAME80, NAMES"));
    EXPECT_TRUE(matches_golden(text, QStringLiteral("learner_admin/duplicate_list.txt")));
}

TEST_F(DuplicateLearners, AnExportedListHoldsEveryLine)
{
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));
    // These globals send the list to a workbook instead of the printer. They are set before
    // start_export_workbook(), and the flag is cleared after the list so that later printing is
    // not exported.
    export_to_excel = true;
    export_folder = QStringLiteral("C:\\EXPORT\\");
    export_file_name = QStringLiteral("DUPLICATES");
    start_export_workbook();
    print_duplicate_list(eighty_duplicates());
    export_to_excel = false;
    const std::optional<QString> file = host_path(QStringLiteral("C:\\EXPORT\\DUPLICATES.xlsx"));
    ASSERT_TRUE(file && QFile::exists(*file));
    const QStringList rows = workbook_text(*file).split(u'\n');
    // The pattern is anchored at the start of the row and fits 1001 to 1080, so headings are left
    // out and a lost or doubled line changes the count.
    EXPECT_EQ(rows.filter(QRegularExpression(QStringLiteral("^10\\d\\d SURNAME\\d+, NAMES"))).size(), 80);
    EXPECT_TRUE(rows.join(u'\n').contains("DUPLICATES FOUND"));
}

} // namespace

} // namespace tavro::test
