/*
 * Drives the staff detail pages with simulated clicks and keys and checks what they show and what
 * they leave alone. The pages are built from the records open_member fills, so the shared PRSALG
 * buffer may move on without changing their texts. Edits stay in a page's boxes and grid, except
 * that the appointment dates go into the opened record when ruvavo_mode_flag is off. Comparing
 * staff_files() before and after shows whether a page wrote to disk. Captions, telephone splitting
 * and money texts are also checked as plain functions.
 */
#include "tests/staff/staff_member_test.h"

#include "common/records/staff_files.h"
#include "common/services/globals.h"
#include "platform/clock.h"
#include "platform/packed_member.h"
#include "ruvavo/shell/sk0_calendar.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk412_prg.h"
#include "ruvavo/staff/sk413_prg.h"
#include "ruvavo/staff/sk415_prg.h"
#include "ruvavo/staff/staff_detail_pages.h"
#include "ruvavo/staff/staff_globals.h"
#include "ruvavo/staff/staff_list_fill.h"
#include "ruvavo/staff/staff_page_texts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace tavro::test {

namespace {

using StaffDetailPages = staff_member_test;

TEST_F(StaffDetailPages, EachPageShowsTheOpenedMemberAndStoresNothing)
{
    install_staff_detail_pages();
    open_member(1);
    details = std::make_unique<sk411_inlees>(member, list.prs_lys);
    details->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(details.get()));
    // The register walks the shared buffer and leaves it on another member.
    sk411_inlees::attendance_register = [](QWidget*) { EXPECT_TRUE(keys::PRSALG.read(2)); };
    // The register must run before the pages open. If a page read the shared buffer instead of the
    // opened member, it would now show Botha, record 2; the assertion after the click stops the
    // test if the buffer did not move, as the page checks would then prove nothing.
    QTest::mouseClick(details->alg_opsies[6], Qt::LeftButton);
    ASSERT_EQ(keys::PRSALG.record.surname.get().trimmed(), "Botha");

    const auto before = staff_files();
    const char* button_names[] = {"staff_exit", "data_ok"};
    // Exit goes first and OK second. The second round finds PO BOX 5 again, so the edit left by
    // exit was dropped; the check of postal_address_1 after the loop covers the edit left by OK.
    for (const char* closing : button_names) {
        SCOPED_TRACE(closing);
        on_page(1, [&](QDialog* page) {
            EXPECT_EQ(page->objectName(), "sk412_prg");
            EXPECT_EQ(page->windowTitle(), "12 MR JOHN P SMITH");
            auto* box = page->findChild<QLineEdit*>(QStringLiteral("prs_data_1"));
            EXPECT_EQ(box->text(), "PO BOX 5");
            box->setText(QStringLiteral("CHANGED"));
            QTest::mouseClick(page->findChild<QPushButton*>(QLatin1String(closing)), Qt::LeftButton);
        });
        on_page(2, [&](QDialog* page) {
            EXPECT_EQ(page->objectName(), "sk413_prg");
            EXPECT_EQ(page->windowTitle(), "12 MR JOHN P SMITH");
            EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("prs_data_1"))->text(), "FIRST BANK");
            QTest::mouseClick(page->findChild<QPushButton*>(QLatin1String(closing)), Qt::LeftButton);
        });
        on_page(4, [&](QDialog* page) {
            EXPECT_EQ(page->objectName(), "sk415_prg");
            EXPECT_EQ(page->windowTitle(), "12 MR JOHN P SMITH");
            auto* grid = page->findChild<QTableWidget*>(QStringLiteral("aan_grid"));
            EXPECT_EQ(grid->item(0, 0)->text(), "HOERSKOOL NOORD");
            // On this page data_ok belongs to the row frame, so the button that closes the page is
            // grid_ok.
            const QString ok = QLatin1String(closing) == u"data_ok" ? QStringLiteral("grid_ok")
                                                                    : QStringLiteral("staff_exit");
            QTest::mouseClick(page->findChild<QPushButton*>(ok), Qt::LeftButton);
        });
    }
    // Esc closes a page as exit does.
    on_page(2, [](QDialog* page) { QTest::keyClick(page, Qt::Key_Escape); });
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(staff_files(), before);
    EXPECT_EQ(trimmed_field_text(member.general.postal_address_1), "PO BOX 5");
    EXPECT_TRUE(dialogs().calls().empty()) << dialogs().texts().join(u'|').toStdString();
}

TEST_F(StaffDetailPages, TheCaptionKeepsTwoBlanksWithoutATitle)
{
    // The missing title leaves its separator behind: 12, a blank, no title, a blank, then JOHN P
    // SMITH. PETER is cut to its initial, while the first name stays whole.
    const auto general = staff_test::member(QStringLiteral("12"), QStringLiteral("SMITH"),
                                            QStringLiteral("JOHN PETER"), QString());
    EXPECT_EQ(staff_page_caption(general), "12  JOHN P SMITH");
}

TEST_F(StaffDetailPages, TelephonesSplitIntoCodeAndNumber)
{
    struct phone_case {
        const char* stored;
        const char* code;
        const char* number;
    };
    // The closing bracket decides the split. (012) 345 gives 012 and a number that keeps its
    // leading blank, 012)345 works without the opening bracket, and 0123456789 has no bracket, so
    // the whole text is the number and the code is empty.
    const phone_case cases[] = {
        {"(012)3456789", "012", "3456789"}, {"(012) 345", "012", " 345"}, {"012)345", "012", "345"},
        {"()345", "", "345"},               {"0123456789", "", "0123456789"}, {"", "", ""},
    };
    for (const phone_case& c : cases) {
        SCOPED_TRACE(c.stored);
        const telephone_parts parts = split_telephone(QString::fromLatin1(c.stored));
        EXPECT_EQ(parts.code, c.code);
        EXPECT_EQ(parts.number, c.number);
    }

    // On the page: number and code boxes of each row.
    auto page = shown_page(new sk412_prg(open_member(1)));
    // Code and number boxes do not run in step: codes 16, 18 and 17 stand beside numbers 9, 10 and
    // 11.
    const std::pair<int, const char*> boxes[] = {{16, "012"}, {9, "3456789"}, {18, "012"}, {10, " 345"},
                                                 {17, "012"}, {11, "345"},     {19, ""},    {12, "345"},
                                                 {21, ""},    {22, "0123456789"}};
    for (const auto& [i, text] : boxes)
        EXPECT_EQ(page->prs_data[static_cast<std::size_t>(i)]->text(), text) << "prs_data " << i;
}

TEST_F(StaffDetailPages, AddressLinesFillFromTheOtherAddressAndKeysAreCapitals)
{
    auto page = shown_page(new sk412_prg(open_member(1)));
    // Boxes 1 to 4 and 5 to 8 hold the two addresses line by line. The first lines differ,
    // PARKTOWN and 2193 stand in both, and the third line has nothing to fill it and stays blank
    // in both.
    const std::pair<int, const char*> lines[] = {
        {1, "PO BOX 5"}, {2, "PARKTOWN"}, {3, ""}, {4, "2193"}, {5, "5 OAK STREET"}, {6, "PARKTOWN"},
        {7, ""},         {8, "2193"},     {36, "PIETER"},       {37, ""}};
    for (const auto& [i, text] : lines)
        EXPECT_EQ(page->prs_data[static_cast<std::size_t>(i)]->text(), text) << "prs_data " << i;

    // The order matters: 3 and 46 are typed while the first frame shows, 47 and 14 after the flip
    // to the second, because a box on a hidden frame cannot take the focus. Boxes 46 and 47 keep
    // the case as typed.
    for (int i : {3, 46, 47, 14}) {
        SCOPED_TRACE(i);
        QLineEdit* box = page->prs_data[static_cast<std::size_t>(i)];
        if (i == 47)
            QTest::mouseClick(page->screen_next, Qt::LeftButton);
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, QStringLiteral("abc"));
        EXPECT_EQ(box->text(), i == 46 || i == 47 ? "abc" : "ABC");
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->text(), i == 46 || i == 47 ? "abc" : "ABC") << "Enter adds nothing";
        EXPECT_FALSE(box->hasFocus()) << "Enter moves on";
    }
    EXPECT_TRUE(page->data_raam[1]->isVisible());
    QTest::mouseClick(page->screen_prev, Qt::LeftButton);
    EXPECT_TRUE(page->data_raam[0]->isVisible());
    EXPECT_FALSE(page->data_raam[1]->isVisible());
}

TEST_F(StaffDetailPages, MoneyShowsGroupedWithTwoDecimals)
{
    const std::pair<double, const char*> shown[] = {{0, "0.00"}, {12345, "12,345.00"}, {-32768, "-32,768.00"},
                                                    {0.5, "0.50"}};
    for (const auto& [amount, text] : shown)
        EXPECT_EQ(money_text(amount), text);
    // In a focused box zero loses its leading digit and reads .00, while larger amounts keep their
    // grouping.
    EXPECT_EQ(money_text_focused(0), ".00");
    EXPECT_EQ(money_text_focused(1234567), "1,234,567.00");

    auto page = shown_page(new sk413_prg(open_member(1)));
    QLineEdit* salary = page->prs_data[10];
    EXPECT_EQ(salary->text(), "0.00");
    EXPECT_EQ(page->prs_data[12]->text(), "12,345.00");
    // The short form is set on arrival and the full one on leaving, so an untouched zero goes from
    // 0.00 to .00 and back to 0.00.
    salary->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(salary->text(), ".00");
    QTest::keyClick(salary, Qt::Key_Tab);
    EXPECT_EQ(salary->text(), "0.00");

    // A typed number is formatted once the box is left; a text that is no number stays.
    salary->setFocus(Qt::TabFocusReason);
    salary->clear();
    QTest::keyClicks(salary, QStringLiteral("2500"));
    QTest::keyClick(salary, Qt::Key_Return);
    EXPECT_EQ(salary->text(), "2,500.00");
    salary->setFocus(Qt::TabFocusReason);
    salary->clear();
    QTest::keyClicks(salary, QStringLiteral("1x"));
    QTest::keyClick(salary, Qt::Key_Tab);
    EXPECT_EQ(salary->text(), "1X");
}

TEST_F(StaffDetailPages, TheYesNoListsFollowTheLanguage)
{
    for (bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        auto page = shown_page(new sk413_prg(open_member(1)));
        // List 1 belongs to box 9. It is hidden until the box gets the focus and stays open after
        // Tab; the pick closes it.
        QListWidget* contract = page->ja_nee_lys[1];
        EXPECT_FALSE(contract->isVisible());
        page->prs_data[9]->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(contract->isVisible());
        ASSERT_EQ(contract->count(), 2);
        EXPECT_EQ(contract->item(0)->text(), afrikaans ? "JA" : "YES");
        EXPECT_EQ(contract->item(1)->text(), afrikaans ? "NEE" : "NO");
        QTest::keyClick(page->prs_data[9], Qt::Key_Tab);
        EXPECT_TRUE(contract->isVisible()) << "moving on leaves the list";
        // An item view takes mouse events on its viewport, and visualItemRect answers in viewport
        // coordinates, so the click must be sent there and not to the list itself.
        QTest::mouseClick(contract->viewport(), Qt::LeftButton, {},
                          contract->visualItemRect(contract->item(1)).center());
        // NO and NEE share their first letter, so one expectation serves both languages.
        EXPECT_EQ(page->prs_data[9]->text(), "N");
        EXPECT_FALSE(contract->isVisible());
    }
}

TEST_F(StaffDetailPages, TheAppointmentHistoryIsEditedThroughItsRowFrame)
{
    auto page = shown_page(new sk415_prg(open_member(1)));
    ASSERT_EQ(page->aan_grid->rowCount(), 10);
    EXPECT_EQ(page->aan_grid->item(0, 3)->text(), "2005.02.01");
    EXPECT_EQ(page->aan_grid->item(1, 0)->text(), "");
    EXPECT_EQ(page->dtm_data[2]->text(), "2010.01.15");
    EXPECT_EQ(page->dtm_data[1]->text(), "");

    // An empty row opens like a filled one; the type list writes the item's first letter.
    QTest::mouseClick(page->aan_grid->viewport(), Qt::LeftButton, {},
                      page->aan_grid->visualItemRect(page->aan_grid->item(1, 0)).center());
    // The row frame takes the place of the grid. grid_ok is hidden with it, so the page cannot be
    // closed by that button while a row is open.
    ASSERT_TRUE(page->data_raam->isVisible());
    EXPECT_FALSE(page->aan_grid->isVisible());
    EXPECT_FALSE(page->grid_ok->isVisible());
    // Item 0 comes last so that the box is left on P, which the check of the grid's column 2
    // expects further down.
    const std::pair<int, const char*> types[] = {{2, "S"}, {4, "G"}, {0, "P"}};
    for (const auto& [item, code] : types) {
        QTest::mouseClick(page->prs_data[3], Qt::LeftButton);
        ASSERT_TRUE(page->tp_lys->isVisible());
        QTest::mouseClick(page->tp_lys->viewport(), Qt::LeftButton, {},
                          page->tp_lys->visualItemRect(page->tp_lys->item(item)).center());
        EXPECT_EQ(page->prs_data[3]->text(), code);
        EXPECT_FALSE(page->tp_lys->isVisible());
        EXPECT_TRUE(page->prs_data[4]->hasFocus());
    }
    QTest::keyClicks(page->prs_data[1], QStringLiteral("noord"));
    // data_ok copies the frame into the row that was clicked, row 1, and brings the grid and
    // grid_ok back.
    QTest::mouseClick(page->data_ok, Qt::LeftButton);
    EXPECT_EQ(page->aan_grid->item(1, 0)->text(), "NOORD");
    EXPECT_EQ(page->aan_grid->item(1, 2)->text(), "P");
    EXPECT_TRUE(page->aan_grid->isVisible());
    EXPECT_TRUE(page->grid_ok->isVisible());

    ui_language_afrikaans = true;
    auto afrikaans = shown_page(new sk415_prg(member));
    // The same places in the list give other letters in Afrikaans: item 2 is A instead of S, and
    // item 4 is B instead of G.
    const QStringList codes = {"P", "T", "A", "N", "B"};
    for (int i = 0; i < afrikaans->tp_lys->count(); ++i)
        EXPECT_EQ(afrikaans->tp_lys->item(i)->text().left(1), codes[i]);
    EXPECT_EQ(afrikaans->tp_lys->item(2)->text(), "AFLOS");
    EXPECT_EQ(afrikaans->tp_lys->item(4)->text(), "BEHEERLIGGAAM");
}

TEST_F(StaffDetailPages, TheCalendarFillsADateBoxOnlyWithAPick)
{
    auto page = shown_page(new sk415_prg(open_member(1)));
    set_fixed_today(QDate(2026, 3, 10));
    QDate shown;
    // The click opens a modal calendar and does not return until that closes. The timer must
    // therefore be queued first; its callback runs inside the calendar's own event loop.
    QTimer::singleShot(0, [&] {
        auto* calendar = qobject_cast<sk0_calendar*>(QApplication::activeModalWidget());
        ASSERT_TRUE(calendar);
        shown = calendar->MonthView1->selectedDate();
        calendar->close();
    });
    QTest::mouseClick(page->dtm_data[1], Qt::LeftButton);
    EXPECT_EQ(shown, QDate(2026, 3, 10)) << "an empty box opens on today";
    EXPECT_EQ(page->dtm_data[1]->text(), "") << "closed without a pick";

    QTimer::singleShot(0, [] {
        auto* calendar = qobject_cast<sk0_calendar*>(QApplication::activeModalWidget());
        ASSERT_TRUE(calendar);
        // A pick is played in three steps: the day is marked, its text goes into calendar_date,
        // and accept() closes the calendar. Closing without accept(), as above, leaves the box as
        // it was.
        calendar->MonthView1->setSelectedDate(QDate(2024, 2, 29));
        calendar_date = QStringLiteral("2024.02.29");
        calendar->accept();
    });
    QTest::mouseClick(page->dtm_data[2], Qt::LeftButton);
    EXPECT_EQ(page->dtm_data[2]->text(), "2024.02.29");
    // Put the null date back so that 10 March 2026 is not carried into later tests.
    set_fixed_today(QDate());
}

TEST_F(StaffDetailPages, AnEmployeeHasNoHistoryAndNoDepartmentDate)
{
    // Nkosi (ADMIN) while the browser's toggle shows educators.
    show_educators = true;
    // The member's own post decides, not show_educators: the history stays hidden and the
    // department date disabled although the toggle says educators.
    auto page = shown_page(new sk415_prg(open_member(3)));
    EXPECT_FALSE(page->aan_grid->isVisible());
    EXPECT_FALSE(page->dtm_data[1]->isEnabled());
    EXPECT_TRUE(page->dtm_data[2]->isEnabled());
}

TEST_F(StaffDetailPages, TheEditingProgramsTakeTheAppointmentDatesIntoTheRecord)
{
    auto page = shown_page(new sk415_prg(open_member(1)));
    page->dtm_data[1]->setText(QStringLiteral("2001.03.04"));
    page->dtm_data[2]->setText(QStringLiteral(""));
    const auto before = staff_files();
    QTest::mouseClick(page->grid_ok, Qt::LeftButton);
    EXPECT_EQ(copy_of(member.general.department_appointment_date), 0.0) << "TAVRO-RUVAVO takes nothing";

    // With the flag off the same button takes both boxes. 2001.03.04 becomes that day's serial
    // number, and the emptied box becomes 0.0, the value for no date.
    ruvavo_mode_flag = false;
    page = shown_page(new sk415_prg(member));
    page->dtm_data[1]->setText(QStringLiteral("2001.03.04"));
    page->dtm_data[2]->setText(QStringLiteral(""));
    QTest::mouseClick(page->grid_ok, Qt::LeftButton);
    EXPECT_EQ(copy_of(member.general.department_appointment_date), serial_of_date(QDate(2001, 3, 4)));
    EXPECT_EQ(copy_of(member.general.school_appointment_date), 0.0);
    EXPECT_EQ(staff_files(), before) << "the save writes them, not the page";
}

} // namespace

} // namespace tavro::test
