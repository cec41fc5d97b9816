/*
 * Drives the attendance summary window as a user would: keys and clicks go to its date boxes and
 * buttons, and the checks read its widgets, the logged dialogs and the logged print calls. The
 * usual order is open_form, type_dates, then OK, which either leaves the date frame up for a
 * correction or hides it and fills the grid. The calendar, printer and class choices hold up the
 * click that opens them, so each is answered by a timer queued before that click.
 */
#include "tests/attendance/learner_attendance_test.h"

#include "common/printing/class_selection.h"
#include "common/printing/druk_klas_kies.h"
#include "common/records/class_record.h"
#include "platform/record_layout.h"
#include "platform/suite_path.h"
#include "tests/printing/check_list_steps.h"

#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "common/services/language.h"
#include "common/printing/kies_drukker.h"
#include "ruvavo/attendance/sk122_d4_prg.h"
#include "ruvavo/shell/sk0_calendar.h"
#include "platform/clock.h"
#include "platform/value.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tavro::test {

namespace {

class AttendanceForm : public learner_attendance_test {
protected:
    void SetUp() override
    {
        learner_attendance_test::SetUp();
        ui_language_afrikaans = false;
        report_title = QStringLiteral("GRADE/CLASS SUMMARY");
        set_grades({"9"});
        ASSERT_TRUE(create_folder_path(grade_folder("9"))); // the saved options live there
    }

    void TearDown() override
    {
        // The window is destroyed first, while whatever the base fixture set up still stands.
        form.reset();
        learner_attendance_test::TearDown();
    }

    // The fixture keeps ownership, so the pointer returned is good until the next call or
    // TearDown. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value. On a second call the new window is constructed before the assignment destroys the old
    // one; a test that needs the old one gone first must reset form itself.
    sk122_d4_prg* open_form()
    {
        form = std::make_unique<sk122_d4_prg>();
        EXPECT_TRUE(form->Form_Load());
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form.get();
    }

    // Keys are sent straight to each box, without clicking it, because a click on a date box opens
    // its calendar. The old text is selected and deleted first, so a second call replaces the
    // dates instead of adding to them.
    void type_dates(const QString& from, const QString& to)
    {
        for (auto [box, text] : {std::pair{form->dr_data[1], from}, std::pair{form->dr_data[2], to}}) {
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
    }

    std::unique_ptr<sk122_d4_prg> form;
};

TEST_F(AttendanceForm, MoreThanFifteenWeekNumbersAreRefused)
{
    open_form();
    EXPECT_EQ(form->admin_ops->text(), "GRADE/CLASS SUMMARY");
    EXPECT_EQ(form->dr_koshuis->text(), "HOSTEL RESIDENTS ONLY");
    EXPECT_EQ(form->dr_data[1]->text(), "") << "the first opening";

    // 14 June 2026 is a Sunday, and it counts towards the week that follows: 25 - 10 + 1 = 16
    // weeks, one more than is accepted.
    type_dates("2026.03.02", "2026.06.14"); // weeks 10 to 25
    QTest::mouseClick(form->dr_ok, Qt::LeftButton);
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(
        dialogs().calls()[0].text,
        "THIS REPORT CAN ONLY BE USED FOR A SINGLE TERM!\r\n16 WEEKS ARE TO MANY, CORRECT DATES PLEASE");
    EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::critical);
    EXPECT_EQ(dialogs().beeps(), 1);
    EXPECT_TRUE(form->datum_raam->isVisible());

    // Two days less ends the period on Friday in week 24, and 24 - 10 + 1 = 15 weeks is the
    // longest period that passes.
    type_dates("2026.03.02", "2026.06.12"); // weeks 10 to 24
    QTest::mouseClick(form->dr_ok, Qt::LeftButton);
    // The dialog log still holds the refusal, so four months without a calendar bring it to 1 + 4
    // = 5 and June's message is at index 4.
    ASSERT_EQ(dialogs().calls().size(), 5u) << "the missing calendars of March to June";
    EXPECT_EQ(dialogs().calls()[4].text, "MONTH CALENDAR for JUNE DOES NOT EXIST - SEE TAVRO-BEHAVIOUR !");
    EXPECT_FALSE(form->datum_raam->isVisible());
    EXPECT_EQ(form->druk_grid->rowCount(), 3);
}

TEST_F(AttendanceForm, ToBeforeFromPassesAndTheDatesComeBack)
{
    open_form();
    type_dates("2026.03.20", "2026.03.02");
    QTest::mouseClick(form->dr_ok, Qt::LeftButton);
    EXPECT_FALSE(form->datum_raam->isVisible());
    EXPECT_EQ(form->summary().school_day_count, 0);
    // The first window is gone before the next one is built, so the dates found below can only
    // come from what was stored, not from live boxes.
    form.reset();

    open_form();
    EXPECT_EQ(form->dr_data[1]->text(), "2026.03.20");
    EXPECT_EQ(form->dr_data[2]->text(), "2026.03.02");
}

TEST_F(AttendanceForm, ADateBoxTakesTheCalendarPickOrStaysAsItWas)
{
    open_form();
    // The calendar is modal and mouseClick does not return until it closes. The timer therefore
    // has to be queued first; it fires inside the calendar's own event loop.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QTest::mouseClick(form->dr_data[1], Qt::LeftButton);
    EXPECT_EQ(form->dr_data[1]->text(), "") << "no pick leaves the box as it was";
}

// The form opens with the keys in its first date box: dates are typed in, Tab goes on to the
// next box, and a box's calendar opens on the month of its date, or of today when it has none.
TEST_F(AttendanceForm, TheDateBoxesTakeTypedDatesAndTheirCalendarOpensOnTheirMonth)
{
    open_form();
    // Qt reports no focus widget while no window of the application is active, so the focus checks
    // below have to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(QApplication::focusWidget(), form->dr_data[1]);
    QTest::keyClicks(form->dr_data[1], QStringLiteral("2026.02.09"));
    QTest::keyClick(form->dr_data[1], Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->dr_data[2]);
    QTest::keyClicks(form->dr_data[2], QStringLiteral("2026.03.06"));
    EXPECT_EQ(form->dr_data[1]->text(), "2026.02.09");
    EXPECT_EQ(form->dr_data[2]->text(), "2026.03.06");

    const QDate today = date_of_serial(serial_of_date(tavro::today()));
    const struct {
        const char* label;
        int box;
        QString text;
        QDate shown;
    } cases[] = {
        {"a typed date", 1, QStringLiteral("2026.02.09"), QDate(2026, 2, 9)},
        {"an empty box", 2, QString(), today},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        form->dr_data[std::size_t(c.box)]->setText(c.text);
        // Starts as an invalid date, so the comparison below fails if the timer never ran or found
        // no calendar. Only year and month count: 2026.02.09 has to give 2026-02-01.
        QDate month;
        QTimer::singleShot(0, [&month] {
            auto* calendar = qobject_cast<sk0_calendar*>(QApplication::activeModalWidget());
            ASSERT_NE(calendar, nullptr);
            month = QDate(calendar->MonthView1->yearShown(), calendar->MonthView1->monthShown(), 1);
            calendar->close();
        });
        QTest::mouseClick(form->dr_data[std::size_t(c.box)], Qt::LeftButton);
        EXPECT_EQ(month, QDate(c.shown.year(), c.shown.month(), 1));
    }
}

TEST_F(AttendanceForm, ThePrintButtonAsksForThePrinterAndCancelPrintsNothing)
{
    open_form();
    // A reversed period is accepted and counts no school days, which is enough to bring up the
    // print button.
    type_dates("2026.03.20", "2026.03.02");
    QTest::mouseClick(form->dr_ok, Qt::LeftButton);
    ASSERT_TRUE(form->print_grid->isVisible());
    bool asked = false;
    // The click below returns only after the printer choice is answered, so the answer is queued
    // ahead of it. A missing choice leaves asked false and fails the test instead of dereferencing
    // null.
    QTimer::singleShot(50, [&asked] {
        kies_drukker* choice = loaded_printer_choice();
        asked = choice && choice->isVisible();
        if (choice)
            QTest::mouseClick(choice->druk_stop, Qt::LeftButton);
    });
    QTest::mouseClick(form->print_grid, Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(form->isVisible()) << "a cancelled choice leaves the form open";
}

// Printed before the summary has run: the grid as the window loads it under the page header,
// then the totals on a page of their own, their counts blank.
TEST_F(AttendanceForm, PrintedBeforeTheSummaryRunsTheEmptyGridComesFirst)
{
    open_form();
    // Anything logged while the window opened is dropped, so that the page sorting below sees this
    // print alone.
    printed().clear();
    QTimer::singleShot(50, [] {
        if (kies_drukker* choice = loaded_printer_choice())
            QTest::mouseClick(choice->druk_ok, Qt::LeftButton);
    });
    QTest::mouseClick(form->print_grid, Qt::LeftButton);
    QStringList first_page;
    QStringList second_page;
    // A "page N" entry marks the change to page N. What is logged before the first such entry
    // belongs to page 1.
    int page = 1;
    for (const QString& call : printed().calls()) {
        if (call.startsWith(QStringLiteral("page ")))
            page = call.section(u' ', 1, 1).toInt();
        else if (call.startsWith(QStringLiteral("text ")) || call.startsWith(QStringLiteral("line ")))
            (page == 1 ? first_page : second_page) << call;
    }
    EXPECT_FALSE(first_page.filter(QStringLiteral("SCHOOL ATTENDANCE SUMMARY FOR PERIOD")).isEmpty())
        << printed().text().toStdString();
    EXPECT_FALSE(first_page.filter(QStringLiteral("PAGE : 1")).isEmpty());
    EXPECT_GE(first_page.filter(QRegularExpression(QStringLiteral("^line "))).size(), 4) << "the empty grid's rules";
    EXPECT_TRUE(first_page.filter(QStringLiteral("NUMBER OF LEARNERS")).isEmpty());
    EXPECT_FALSE(second_page.filter(QStringLiteral("PAGE : 2")).isEmpty());
    EXPECT_FALSE(second_page.filter(QStringLiteral("NUMBER OF LEARNERS")).isEmpty());
    EXPECT_TRUE(second_page.filter(QStringLiteral("AVERAGE")).isEmpty()) << "no weeks, no averages";
}

// The register's new grade/class button: the classes ticked in the class choice are the ones
// printed, whether the choice is left by OK or by EXIT.
TEST_F(AttendanceForm, TheRegistersClassChoiceKeepsItsTicksByOkAndByExit)
{
    QByteArray classes;
    for (const auto& [code, teacher] : {std::pair{"9A", "MNR SMIT"}, {"9B", "ME NKOSI"}, {"9C", "MNR VENTER"}}) {
        auto r = zeroed_record<class_record>();
        r.class_code.set(QString::fromLatin1(code));
        r.description.set(QString::fromLatin1(teacher));
        r.learner_count = 30;
        classes += record_bytes(r);
    }
    // A class file is nothing but its records one after the other, here three of them, and it is
    // in place before the window opens.
    ASSERT_TRUE(write_file(join_suite_path(grade_folder(QStringLiteral("9")), QStringLiteral("kls_dta_random.txt")),
                           classes));
    open_form();
    for (const char* button : {"dkk_ok", "admin_exit"}) {
        SCOPED_TRACE(button);
        bool shown = false;
        QTimer::singleShot(0, [&shown, button] {
            auto* dialog = qobject_cast<druk_klas_kies*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = true;
            // The click toggles the tick. The second pass clicks the same item and expects the
            // same result, so the choice has to open with 9B ticked again, not with the ticks of
            // the previous pass.
            click_item(dialog->klas_lys_0, 1); // 9B unticked
            QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        });
        QTest::mouseClick(form->nuwe_graad_klas, Qt::LeftButton);
        ASSERT_TRUE(shown);
        EXPECT_EQ(form->register_classes(),
                  (QStringList{" 9A : MNR SMIT (30 LRNRS)", " 9C : MNR VENTER (30 LRNRS)"}));
        EXPECT_EQ(selected_class_count, 2);
    }
}

} // namespace

} // namespace tavro::test
