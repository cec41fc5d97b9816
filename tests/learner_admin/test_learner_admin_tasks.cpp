/*
 * Drives the learner administration window with mouse clicks and checks what it shows: the
 * attendance views, the family dialog, list sorting, the upkeep choices and the task buttons. The
 * attendance and family tests write their data files before open(), and the checks then read the
 * form's widgets directly. Prompts and messages go through dialogs(), which is given an answer
 * before the click that asks for it and afterwards holds the texts that were shown. The attendance
 * tests share one day numbering, in which 1 January 2026 is day 1 and the count runs on into 2027.
 */
#include "common/records/attendance_code_record.h"
#include "common/records/learner_attendance_record.h"
#include "common/windows/form_helpers.h"
#include "ruvavo/learner_admin/sk125_tag_gesinne.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "tests/learner_admin/learner_admin_window_test.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

namespace tavro::test {

namespace {

class LearnerAdminTasks : public LearnerUpkeep {
protected:
    // Counts rows from 1, so n = 1 calls move(0). The field is set between edit() and update(),
    // and the date is stored as a serial number.
    static void set_admission_date(int n, const QDate& day)
    {
        const auto table = dbase_table::open(table_path(), dbase_open_mode::shared);
        table->move(n - 1);
        table->edit();
        table->set_field(u"PD_T_DATUM", value(date_value{serial_of_date(day)}));
        table->update();
    }
    // One attendance record: day index to day mark and reason mark.
    struct attendance_marks {
        float number;
        // The key is used directly as the array index and must lie within 0 to 440. The first mark
        // goes to SD_JAAR and the second to SD_TIPE.
        std::map<int, std::pair<const char*, const char*>> days;
    };
    static void write_attendance(const std::vector<attendance_marks>& learners)
    {
        QByteArray bytes;
        for (const attendance_marks& l : learners) {
            learner_attendance_record r = zeroed_record<learner_attendance_record>();
            r.SD_T_NR = l.number;
            // Each of the 441 days first gets a blank day mark and "." for no reason, so a test
            // lists only the days it cares about and no zero bytes are left in the text fields.
            for (std::size_t i = 0; i < 441; ++i) {
                r.SD_JAAR[i].set(QStringLiteral(" "));
                r.SD_TIPE[i].set(QStringLiteral("."));
                r.SD_BESK[i].set(QStringLiteral(" "));
            }
            for (const auto& [index, marks] : l.days) {
                r.SD_JAAR[index].set(QString::fromLatin1(marks.first));
                r.SD_TIPE[index].set(QString::fromLatin1(marks.second));
            }
            bytes += record_bytes(r);
        }
        // A failed assertion leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(write_file(join_suite_path(grade_year_path, QStringLiteral("sb_random.txt")), bytes));
    }
    static void write_reasons()
    {
        QByteArray bytes;
        // The order matters, because a reason mark is a position in this file: A finds the first
        // entry, SICK, and B the second, FAMILY.
        for (auto [type, description] : {std::pair{"SICK", "ILLNESS"}, std::pair{"FAMILY", "FAMILY MATTERS"}}) {
            attendance_code_record r = zeroed_record<attendance_code_record>();
            r.SBI_TIPE.set(QString::fromLatin1(type));
            r.SBI_BESK.set(QString::fromLatin1(description));
            bytes += record_bytes(r);
        }
        ASSERT_TRUE(write_file(join_suite_path(general_data_path, QStringLiteral("sbi_random.txt")), bytes));
    }
    // 1 January 2026 gives 1 and 16 March 2026 gives 75. Later years count on, so 1 January 2027
    // is 366 and 16 March 2027 is 440.
    static int day_index(const QDate& day) { return int(QDate(2026, 1, 1).daysTo(day)) + 1; }

    void select(sk125_prg* form, const char* number)
    {
        click_learner(form, number);
    }
    static QStringList row_of(QTableWidget* grid, int r)
    {
        QStringList cells;
        // A cell without an item reads as an empty string. A test that must tell a missing item
        // from an empty one has to ask the grid for the item itself.
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return cells;
    }
    static QString cell(QTableWidget* grid, int r, int c) { return grid->item(r, c) ? grid->item(r, c)->text() : QString(); }
};

TEST_F(LearnerAdminTasks, AttendanceViewListsMarkedSchoolDaysFromTheAdmission)
{
    write_reasons();
    set_admission_date(1, QDate(2026, 3, 15));
    // Eight of these days are to be listed. 2 March is before the admission on the 15th, the 21st
    // is a Saturday, and the marks "A", "2" and "." on the 18th, 19th and 20th do not count, so of
    // the letters only small ones do. The second record carries the same number and must be passed
    // over.
    write_attendance({{1234567,
                       {{day_index(QDate(2026, 3, 2)), {"a", "."}},   // before the admission
                        {day_index(QDate(2026, 3, 16)), {"a", "B"}},  // Monday
                        {day_index(QDate(2026, 3, 17)), {"l", "."}},
                        {day_index(QDate(2026, 3, 18)), {"A", "."}},
                        {day_index(QDate(2026, 3, 19)), {"2", "."}},
                        {day_index(QDate(2026, 3, 20)), {".", "."}},
                        {day_index(QDate(2026, 3, 21)), {"u", "."}},  // Saturday
                        {day_index(QDate(2026, 3, 23)), {"s", "A"}},
                        {day_index(QDate(2026, 3, 24)), {"b", "-"}},
                        {day_index(QDate(2026, 3, 25)), {"e", "Z"}},
                        {day_index(QDate(2026, 3, 26)), {"u", "."}},
                        {366, {"a", "."}},                              // 1 January 2027
                        {440, {"e", "."}}}},                            // 16 March 2027
                      {1234567, {{day_index(QDate(2026, 4, 1)), {"a", "."}}}}});
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    // The button stays disabled until a learner has been clicked in the list.
    EXPECT_FALSE(form->afwesighede->isEnabled());
    select(form, "1234567");
    ASSERT_TRUE(form->afwesighede->isEnabled());
    QTest::mouseClick(form->afwesighede, Qt::LeftButton);

    QTableWidget* list = form->s_b_grid;
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(form->ppl_grid->isVisible());
    EXPECT_TRUE(form->afwesig_ok->isVisible());
    // The headings are padded with spaces to 10, 8, 1, 20 and 20 characters, and the comparison
    // includes that padding.
    EXPECT_EQ(row_of(list, 0), QStringList({"DATE      ", "DAY     ", "T", "REASON" + QString(14, u' '),
                                            "DESCRIPTION" + QString(9, u' ')}));
    // The stored small "a" is shown as a capital, and reason mark B brings in the second entry of
    // the reasons file.
    EXPECT_EQ(row_of(list, 1), QStringList({"2026.03.16", "MONDAY", "A", "FAMILY", "FAMILY MATTERS"}));
    EXPECT_EQ(row_of(list, 2), QStringList({"2026.03.17", "TUESDAY", "L", "", ""}));
    EXPECT_EQ(row_of(list, 3), QStringList({"2026.03.23", "MONDAY", "S", "SICK", "ILLNESS"}));
    EXPECT_EQ(cell(list, 4, 2), "B");
    EXPECT_EQ(row_of(list, 5), QStringList({"2026.03.25", "WEDNESDAY", "E", "", ""})) << "code 26 has no entry";
    EXPECT_EQ(cell(list, 6, 2), "U");
    EXPECT_EQ(row_of(list, 7), QStringList({"2027.01.01", "FRIDAY", "A", "", ""}));
    EXPECT_EQ(row_of(list, 8), QStringList({"2027.03.16", "TUESDAY", "E", "", ""}));
    EXPECT_EQ(row_of(list, 9), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(row_of(list, 10), QStringList({"", "TOTAL", "", "8", ""}));
    // Eleven rows are the heading, eight days, one empty row and the total.
    EXPECT_EQ(list->rowCount(), 11) << "the second record of the learner is not read";

    // In the year grid the row is the month and the column the day, with day numbers in row 0 and
    // month names in column 0. It is already filled while the day list is on view, and it shows
    // the marks as stored, in small letters.
    QTableWidget* year = form->afw_grid;
    EXPECT_EQ(cell(year, 3, 16), "a");
    EXPECT_EQ(cell(year, 3, 23), "s");
    EXPECT_EQ(cell(year, 3, 2), "") << "before the admission";
    EXPECT_EQ(cell(year, 3, 21), "") << "a Saturday";
    EXPECT_EQ(cell(year, 1, 1), "") << "the next year's 1 January stays out";
    EXPECT_EQ(year->item(3, 21)->background().color(), year->palette().color(QPalette::Button));
    // Asked of the grid directly, since cell() would give the same empty string for a missing
    // item.
    EXPECT_EQ(year->item(2, 29), nullptr) << "no 29 February in 2026";

    QTest::mouseClick(form->afwesig_grid, Qt::LeftButton);
    EXPECT_TRUE(year->isVisible());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(cell(year, 3, 0), "MARCH");
    EXPECT_EQ(cell(year, 0, 31), "31");
    QTest::mouseClick(form->afwesig_ok, Qt::LeftButton);
    // Leaving the view disables the button again, so the learner has to be clicked once more
    // before the second visit below.
    EXPECT_FALSE(form->afwesighede->isEnabled());
    EXPECT_TRUE(form->ppl_grid->isVisible());
    EXPECT_FALSE(year->isVisible());

    select(form, "1234567");
    QTest::mouseClick(form->afwesighede, Qt::LeftButton);
    // The year grid was on view when the first visit ended, yet the second one starts with the day
    // list.
    EXPECT_TRUE(list->isVisible()) << "the day list shows first";
    QTest::mouseClick(form->afwesig_grid, Qt::LeftButton);
    EXPECT_TRUE(year->isVisible());
}

TEST_F(LearnerAdminTasks, TheDayListIsAtMostTwentyRowsHigh)
{
    std::map<int, std::pair<const char*, const char*>> three;
    std::map<int, std::pair<const char*, const char*>> twenty_five;
    QDate day(2026, 2, 2);
    // The date advances on each pass but n only on weekdays. From Monday 2 February that gives
    // five full weeks, ending on Friday 6 March.
    for (int n = 0; n < 25; day = day.addDays(1)) {
        if (day.dayOfWeek() >= 6)
            continue;
        if (n < 3)
            three[day_index(day)] = {"a", "."};
        twenty_five[day_index(day)] = {"a", "."};
        ++n;
    }
    write_attendance({{1234567, three}, {1234568, twenty_five}});
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    // Three days make six rows (heading, days, empty row and total) in a list eight rows high.
    // Twenty-five days make 28 rows, and the height stops at twenty.
    for (auto [number, rows] : {std::pair{"1234567", 8}, std::pair{"1234568", 20}}) {
        SCOPED_TRACE(number);
        select(form, number);
        QTest::mouseClick(form->afwesighede, Qt::LeftButton);
        QTableWidget* list = form->s_b_grid;
        // The widget's height includes its frame at top and bottom, which is taken off before
        // comparing with whole rows.
        EXPECT_EQ(list->height() - 2 * list->frameWidth(), list->rowHeight(0) * rows);
        EXPECT_EQ(list->y(), form->ppl_grid->y());
        // The view is closed so that the learner list is back for the next click.
        QTest::mouseClick(form->afwesig_ok, Qt::LeftButton);
    }
}

// The longest day list stays above the view's buttons, and the year grid shows every month and
// day without scrolling, as its twips layout means: rows as high as the grid's text.
TEST_F(LearnerAdminTasks, TheAttendanceViewFitsTheWindow)
{
    std::map<int, std::pair<const char*, const char*>> days;
    QDate day(2026, 2, 2);
    for (int n = 0; n < 25; day = day.addDays(1)) {
        if (day.dayOfWeek() < 6) {
            days[day_index(day)] = {"a", "."};
            ++n;
        }
    }
    write_attendance({{1234567, days}});
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    select(form, "1234567");
    QTest::mouseClick(form->afwesighede, Qt::LeftButton);
    QTableWidget* list = form->s_b_grid;
    EXPECT_LE(list->geometry().bottom(), form->afwesig_ok->y()) << "the day list covers the buttons";
    // Row 1 is measured, not the heading, because the dates in column 0 are what must fit.
    EXPECT_GE(list->columnWidth(0), list->sizeHintForIndex(list->model()->index(1, 0)).width()) << "the dates are cut";

    QTest::mouseClick(form->afwesig_grid, Qt::LeftButton);
    QTableWidget* year = form->afw_grid;
    // Pending layout work has to finish first, as the scroll bar ranges and the picture below are
    // only right for a grid that has been laid out.
    QCoreApplication::processEvents();
    EXPECT_EQ(year->columnWidth(31), twips_to_pixels_x(form, 275));
    EXPECT_EQ(year->verticalScrollBar()->maximum(), 0) << "months out of sight";
    EXPECT_EQ(year->horizontalScrollBar()->maximum(), 0) << "days out of sight";
    for (int m = 1; m <= 12; ++m)
        EXPECT_GE(year->columnWidth(0), year->sizeHintForIndex(year->model()->index(m, 0)).width()) << m;
    // The day numbers of two digits are drawn, not left out for want of room.
    const QImage drawn = year->viewport()->grab().toImage();
    for (int d : {10, 31}) {
        // One pixel is taken off each side so that the grid lines are not counted as part of a
        // digit.
        const QRect cell = year->visualRect(year->model()->index(0, d)).adjusted(1, 1, -1, -1);
        int dark = 0;
        // The picture may have more pixels than the viewport has units, so positions are scaled.
        // At twice the size, x = 50 in the viewport reads pixel 100.
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                dark += qGray(drawn.pixel(x * drawn.width() / year->viewport()->width(),
                                          y * drawn.height() / year->viewport()->height())) < 128;
        // More than ten pixels darker than mid-grey are taken as proof that the number was drawn.
        EXPECT_GT(dark, 10) << "day " << d << " is not shown";
    }
}

TEST_F(LearnerAdminTasks, FamilyDialogSortsItsRowsAndSearchesInCapitals)
{
    QByteArray bytes;
    for (auto [surname, initials, title] : {std::tuple{"VENTER", "J", "MNR"}, std::tuple{"DU TOIT", "A", "MEV"},
                                            std::tuple{"BOTHA", "P", "DR"}}) {
        // A family record is 875 characters filled with spaces, with the surname at 0, the
        // initials at 30 and the title at 35. The text is written over the spaces without a
        // terminating zero.
        QByteArray record(875, ' ');
        record.replace(0, int(strlen(surname)), surname);
        record.replace(30, int(strlen(initials)), initials);
        record.replace(35, int(strlen(title)), title);
        bytes += record;
    }
    ASSERT_TRUE(write_file(join_suite_path(family_data_path, QStringLiteral("Gsn_Ppl_random.txt")), bytes));
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    sk125_tag_gesinne* dialog = form->family_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "SELECT FAMILIES");
    // File number 0 means that the file is not open. The rows are held by the dialog and need no
    // file after the load.
    EXPECT_EQ(keys::GSNPPL.file_number, 0) << "closed after the load";
    QTreeWidget* rows = dialog->gesinne_tag;
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    EXPECT_EQ(rows->headerItem()->text(0), "FAMILY");
    // The records were written as VENTER, DU TOIT, BOTHA, so this order can only come from
    // sorting.
    EXPECT_EQ(rows->topLevelItem(0)->text(0), "BOTHA, P, DR");
    EXPECT_EQ(rows->topLevelItem(1)->text(0), "DU TOIT, A, MEV");
    EXPECT_EQ(rows->topLevelItem(2)->text(0), "VENTER, J, MNR");

    dialog->show();
    // The answer has to be waiting before the click, because the prompt appears while the click is
    // being handled. The small letters are turned into capitals before the search, as
    // last_search_text shows.
    dialogs().answer_text(QStringLiteral("du"));
    QTest::mouseClick(dialog->soek_gesin, Qt::LeftButton);
    ASSERT_NE(rows->currentItem(), nullptr);
    EXPECT_EQ(rows->currentItem()->text(0), "DU TOIT, A, MEV");
    EXPECT_EQ(last_search_text, "DU");
    EXPECT_EQ(dialogs().calls().back().text, "SEARCH : SURNAME (or PART of)");

    dialog->tag_ok->setFocus();
    // Focus is put on another button and the current row on VENTER, so a search that went ahead
    // after a blank answer would show as a change in either.
    QWidget* focused = QApplication::focusWidget();
    rows->setCurrentItem(rows->topLevelItem(2));
    dialogs().answer_text(QStringLiteral("   "));
    QTest::mouseClick(dialog->soek_gesin, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), focused) << "a blank answer stops at once";
    EXPECT_EQ(rows->currentItem()->text(0), "VENTER, J, MNR");

    // The dialog's own exit button only hides it, and its rows and current row can still be read.
    // The form's exit button below is what unloads it.
    QTest::mouseClick(dialog->tag_exit, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rows->currentItem()->text(0), "VENTER, J, MNR") << "the caller reads the selection";

    QTest::mouseClick(form->admin_exit, Qt::LeftButton);
    EXPECT_EQ(form->family_dialog(), nullptr) << "unloaded by the exit button";
}

TEST_F(LearnerAdminTasks, HeaderClicksReverseTheOrderAndAReloadKeepsIt)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    QHeaderView* header = form->ppl_grid->header();
    const auto click_header = [&](int section) {
        // Header clicks are received by the header's viewport, not the header itself. The point is
        // five pixels into the section and halfway down.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    const auto first_number = [&] { return form->ppl_grid->topLevelItem(0)->text(1); };
    click_header(1);
    EXPECT_EQ(form->list_sort_order, Qt::DescendingOrder);
    EXPECT_EQ(first_number(), "1234573");
    // One order serves all columns. Clicking another column reverses the last order instead of
    // starting again, so after descending by number the names come up ascending.
    click_header(2);
    EXPECT_EQ(form->list_sort_order, Qt::AscendingOrder);
    EXPECT_EQ(form->ppl_grid->topLevelItem(0)->text(2), "ADAMS, Piet");
    // Turns the names to descending, so that the reload below has an order to keep other than the
    // ascending one.
    click_header(2);
    QTest::mouseClick(form->task_options[1], Qt::LeftButton);
    EXPECT_EQ(form->list_sort_order, Qt::DescendingOrder) << "a reload keeps the order";
    EXPECT_EQ(form->ppl_grid->topLevelItem(0)->text(2), "VAN WYK, Karel");
}

TEST_F(LearnerAdminTasks, UpkeepOptionsShowAndHideAndRunEachTime)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->task_options[2], Qt::LeftButton);
    EXPECT_TRUE(form->uitvee_raam->isVisible());
    EXPECT_FALSE(form->ppl_grid->isVisible());
    // The same option both shows and hides the frame, and hiding it must bring the learner list
    // back.
    QTest::mouseClick(form->task_options[2], Qt::LeftButton);
    EXPECT_FALSE(form->uitvee_raam->isVisible());
    EXPECT_TRUE(form->ppl_grid->isVisible()) << "the list comes back, not an empty window";

    for (int run = 1; run <= 2; ++run) {
        QTest::mouseClick(form->task_options[2], Qt::LeftButton);
        QTest::mouseClick(form->uitvee_keuse[1], Qt::LeftButton);
        // The choice is cleared after it has run, so that clicking it again runs it again. The
        // message count must grow by one on each pass.
        EXPECT_FALSE(form->uitvee_keuse[1]->isChecked());
        EXPECT_EQ(dialogs().texts().count("NO DUPLICATES REMOVED ..."), run);
    }
    // Here the exit button returns to the list, and the form stays in use for the steps that
    // follow.
    QTest::mouseClick(form->admin_exit, Qt::LeftButton);
    EXPECT_TRUE(form->ppl_grid->isVisible());

    QTest::mouseClick(form->task_options[2], Qt::LeftButton);
    // The first choice replaces the options with the ACTIVATE/DELETE grid, which opens with column
    // 3 current and five rows.
    QTest::mouseClick(form->uitvee_keuse[0], Qt::LeftButton);
    EXPECT_TRUE(form->ppl_del_grid->isVisible());
    EXPECT_TRUE(form->del_grid_ok->isVisible());
    EXPECT_FALSE(form->options_frame->isVisible());
    EXPECT_EQ(form->ppl_del_grid->currentColumn(), 3);
    EXPECT_EQ(form->ppl_del_grid->rowCount(), 5);
}

// Every heading of the ACTIVATE/DELETE grid shows whole in either language ("ACTIVATE" and
// "AKTIVEER" are wider than their 800 twips).
TEST_F(LearnerAdminTasks, TheActivateDeleteHeadingsShowWhole)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    for (bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans);
        // The language is set before the grid is shown, so that the headings are measured in that
        // language.
        ui_language_afrikaans = afrikaans;
        show_grid(form);
        const QHeaderView* header = form->ppl_del_grid->horizontalHeader();
        for (int c = 0; c < form->ppl_del_grid->columnCount(); ++c)
            EXPECT_GE(form->ppl_del_grid->columnWidth(c), header->sectionSizeHint(c))
                << form->ppl_del_grid->horizontalHeaderItem(c)->text().toStdString();
    }
}

TEST_F(LearnerAdminTasks, MovingLearnersWarnsOutsideMarchToOctober)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    struct day_case {
        QDate day;
        bool warned;
    };
    // The four days are the edges of the quiet period: 28 February and 1 November warn, while 1
    // March and 31 October, its first and last days, do not.
    for (const day_case c : {day_case{QDate(2026, 2, 28), true}, day_case{QDate(2026, 11, 1), true},
                             day_case{QDate(2026, 3, 1), false}, day_case{QDate(2026, 10, 31), false}}) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        set_fixed_today(c.day);
        dialogs().clear();
        // A false text is put in the first row. It can only vanish if the list is filled again,
        // which must happen with or without the warning.
        form->ppl_grid->topLevelItem(0)->setText(2, QStringLiteral("stale"));
        QTest::mouseClick(form->skuif_leerders, Qt::LeftButton);
        EXPECT_EQ(dialogs().texts(),
                  c.warned ? QStringList({"THIS FUNCTION IS NOT A YEAR-END FUNCTION!!!\r\n"
                                          "SEE 'YEAR-END CLOSING' FOR ALL LEARNERS IN A GRADE..."})
                           : QStringList());
        EXPECT_NE(form->ppl_grid->topLevelItem(0)->text(2), "stale") << "the list is reloaded";
    }
    // The last case leaves 31 October 2026 as the fixed day, and the empty date replaces it so
    // that later tests do not inherit it.
    set_fixed_today(QDate());
}

TEST_F(LearnerAdminTasks, TaskButtonsThatLeadElsewhereLeaveTheWindow)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    // A made-up title shows that the next click clears it, which could not be seen if the title
    // were already empty.
    form->admin_titel->setText(QStringLiteral("TITLE"));
    QTest::mouseClick(form->task_options[6], Qt::LeftButton);
    EXPECT_EQ(form->admin_titel->text(), "");
    QTest::mouseClick(form->task_options[5], Qt::LeftButton);
    QTest::mouseClick(form->gaan_na_akademies, Qt::LeftButton);
    // After all three clicks the window is still open with its six learners listed, and the grade
    // files have not been closed.
    EXPECT_FALSE(closed());
    EXPECT_TRUE(form->ppl_grid->isVisible());
    EXPECT_EQ(form->ppl_grid->topLevelItemCount(), 6);
    EXPECT_FALSE(grade_files_closed());

    dialogs().answer_text(QStringLiteral("SMIT"));
    QTest::mouseClick(form->task_options[4], Qt::LeftButton);
    // The surname typed at the prompt must select exactly one row, and the index 0 below relies on
    // that.
    ASSERT_EQ(form->ppl_grid->selectedItems().size(), 1);
    EXPECT_EQ(form->ppl_grid->selectedItems()[0]->text(1), "1234567");
}

TEST_F(LearnerAdminTasks, GradeButtonShowsTotalsOnTheRightAndTheChooserOnTheLeft)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->nuwe_graad_klas, Qt::RightButton);
    EXPECT_TRUE(form->totale_vertoon->isVisible());
    EXPECT_FALSE(closed());
    QTest::mouseClick(form->tv_ok, Qt::LeftButton);
    EXPECT_FALSE(form->totale_vertoon->isVisible());

    bool chooser_shown = false;
    // The left click opens a modal dialog and does not return until it is closed. The timer is
    // therefore set first and fires inside the dialog's own event loop, where it checks the
    // chooser and closes it.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<graad_jaar*>(QApplication::activeModalWidget());
        chooser_shown = chooser != nullptr;
        // The grade files must be closed by the time the chooser is on view, not just after it has
        // gone.
        chooser_shown = chooser_shown && grade_files_closed();
        if (chooser)
            QTest::mouseClick(chooser->gj_exit, Qt::LeftButton);
    });
    QTest::mouseClick(form->nuwe_graad_klas, Qt::LeftButton);
    EXPECT_TRUE(chooser_shown);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(grade_files_closed());
}

} // namespace

} // namespace tavro::test
