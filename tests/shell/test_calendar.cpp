/*
 * Checks the calendar dialog that lets a user pick a date and hands it back as text such as
 * "2026.03.05", both as the return value of pick_date and in the global calendar_date. The tests
 * that call pick_date queue a timer first, because the call blocks in a modal loop and the queued
 * lambda does the user's part inside it. The others show a dialog directly and look at its names,
 * its geometry or the year editor. The language flag must be set before a dialog is built, and
 * today is fixed so that the month shown is known.
 */
#include "common/services/language.h"
#include "platform/clock.h"
#include "ruvavo/shell/sk0_calendar.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace tavro;

namespace {

// Clicks the cell of a date in the month shown; the calendar puts the current cell on the
// selected date, which shows where the date lies.
void click_date(QCalendarWidget* calendar, const QDate& date)
{
    // The selection is put back before the click, so that the click itself has to pick the date.
    // The cell's centre stays valid because both dates lie in the same month.
    const QDate shown = calendar->selectedDate();
    calendar->setSelectedDate(date);
    auto* view = calendar->findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
    const QPoint centre = view->visualRect(view->currentIndex()).center();
    calendar->setSelectedDate(shown);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
}

// Clears the last pick and fixes today at 5 March 2026, so neither an earlier test nor the real
// date decides what a dialog shows or stores.
class CalendarDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        calendar_date.clear();
        set_fixed_today(QDate(2026, 3, 5));
    }
};

} // namespace

TEST_F(CalendarDialog, OpensOnTodayWithItsCaption)
{
    sk0_calendar english;
    EXPECT_EQ(english.windowTitle(), "CALENDAR");
    EXPECT_EQ(english.MonthView1->selectedDate(), QDate(2026, 3, 5));
    EXPECT_EQ(english.MonthView1->objectName(), "MonthView1");
    // The caption follows the flag as it stands when the dialog is built, hence a second dialog
    // after the change.
    ui_language_afrikaans = true;
    sk0_calendar afrikaans;
    EXPECT_EQ(afrikaans.windowTitle(), "KALENDER");
}

TEST_F(CalendarDialog, ClickedDateIsStoredInDisplayForm)
{
    sk0_calendar dialog;
    // Starts on another day of the same leap month, so the click on the 29th has to change the
    // selection.
    dialog.MonthView1->setSelectedDate(QDate(2024, 2, 10));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    click_date(dialog.MonthView1, QDate(2024, 2, 29));
    EXPECT_EQ(calendar_date, "2024.02.29");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(CalendarDialog, PickDateReturnsThePickAndNothingWhenClosed)
{
    // Queued before pick_date, which returns when its dialog ends; the lambda runs inside that
    // modal loop.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<sk0_calendar*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->MonthView1->selectedDate(), QDate(2025, 12, 24));
        // Clicking the selected day changes no selection but still counts as a pick.
        click_date(dialog->MonthView1, QDate(2025, 12, 24)); // the date already shown
    });
    EXPECT_EQ(sk0_calendar::pick_date(nullptr, QDate(2025, 12, 24)), QString("2025.12.24"));

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    // Closing without a pick returns nullopt rather than an empty string, and calendar_date keeps
    // the pick made before.
    EXPECT_EQ(sk0_calendar::pick_date(nullptr, QDate(2020, 1, 1)), std::nullopt);
    EXPECT_EQ(calendar_date, "2025.12.24");
}

TEST_F(CalendarDialog, EnterPicksTheDayTheArrowKeysReached)
{
    // Set inside the lambda once the dialog is found. Without it, a lambda that left early could
    // not be told from one that did its work. Capturing it by reference is sound, as the lambda
    // runs before pick_date returns.
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<sk0_calendar*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        // The keys go where the keyboard's focus is, as a user's do.
        const auto focus_inside = [dialog] {
            return QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget());
        };
        if (!QTest::qWaitFor(focus_inside)) {
            ADD_FAILURE() << "the calendar has no focus";
            // Ends the modal loop; otherwise pick_date would go on waiting and the test would hang
            // instead of failing.
            dialog->reject();
            return;
        }
        // From 26 February 2026, Right goes to the 27th and Down a week further: 27 + 7 = 34, less
        // the 28 days of February, is 6 March.
        for (int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Return})
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        if (dialog->isVisible()) {
            ADD_FAILURE() << "Enter picked no day";
            dialog->reject();
        }
    });
    EXPECT_EQ(sk0_calendar::pick_date(nullptr, QDate(2026, 2, 26)), QString("2026.03.06"));
    EXPECT_TRUE(shown);
}

TEST_F(CalendarDialog, MonthAndDayNamesFollowTheProgramsLanguage)
{
    // The default locale before any dialog is built, compared at the end: the calendar must set
    // the language on its own widget, not for the whole program.
    const QLocale machine;
    struct language_case {
        bool afrikaans;
        const char* month;
        QLocale::Language language;
    };
    for (const language_case& c : {language_case{true, "Maart", QLocale::Afrikaans},
                                   language_case{false, "March", QLocale::English}}) {
        SCOPED_TRACE(c.month);
        ui_language_afrikaans = c.afrikaans;
        sk0_calendar dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Qt gives the month button in the calendar's heading this object name; it has no public
        // accessor.
        auto* month = dialog.MonthView1->findChild<QToolButton*>("qt_calendar_monthbutton");
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text(), c.month);
        EXPECT_EQ(dialog.MonthView1->locale().language(), c.language);
        // The hint is the width the calendar asks for in this language, so a narrower widget would
        // cut names.
        EXPECT_LE(dialog.MonthView1->sizeHint().width(), dialog.MonthView1->width()) << "no name is cut";
    }
    EXPECT_EQ(QLocale(), machine) << "the programs' own numbers and dates keep their rules";
}

// The month fills the window but for its margin and shadow, every day row shows in full, and the
// window with its frame lies on the screen, in both languages and under a window manager.
TEST_F(CalendarDialog, ShowsWholeWithNoEmptyBand)
{
    for (const bool afrikaans : {true, false}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        sk0_calendar dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QRect month = dialog.MonthView1->geometry();
        const QRect shadow = dialog.dr_shadow->geometry();
        // QRect::right() is the last column inside the rectangle, so width - right - 1 counts the
        // free columns beyond it: a window 300 wide with its shadow ending at column 295 leaves 4.
        // That gap may be no wider than the margin on the left; the next check does the same for
        // the height.
        EXPECT_LE(dialog.width() - shadow.right() - 1, month.left()) << "no band right of the shadow";
        EXPECT_LE(dialog.height() - shadow.bottom() - 1, month.top()) << "no band below the shadow";
        EXPECT_TRUE(dialog.rect().contains(shadow | month));
        EXPECT_GE(month.height(), dialog.MonthView1->sizeHint().height()) << "no day row cut";
        EXPECT_GE(month.width(), dialog.MonthView1->sizeHint().width());
        // The native window's frame geometry includes the title bar and borders, which the
        // widget's own rectangle leaves out.
        const QRect frame = dialog.windowHandle()->frameGeometry();
        EXPECT_TRUE(dialog.screen()->availableGeometry().contains(frame))
            << "the frame from " << frame.top() << " to " << frame.bottom();
    }
}

// Digits typed on the month pick nothing: the box the calendar fills takes typed dates itself,
// and the month's own editor passed through invalid dates ("2026/-2147483648/00" on the way to
// February) and took years such as 229.
TEST_F(CalendarDialog, DigitsTypedOnTheMonthChangeNothing)
{
    // One whole date and one month with day, both leading to 29 February if typing were taken.
    for (const char* typed : {"20240229", "0229"}) {
        SCOPED_TRACE(typed);
        QTimer::singleShot(0, [typed] {
            auto* dialog = qobject_cast<sk0_calendar*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* view = dialog->MonthView1->findChild<QTableView*>("qt_calendar_calendarview");
            ASSERT_NE(view, nullptr);
            // The focus is waited for, as setFocus takes effect only in an active window.
            view->setFocus();
            if (!QTest::qWaitFor([view] { return QApplication::focusWidget() == view; })) {
                ADD_FAILURE() << "the month has no focus";
                dialog->reject();
                return;
            }
            QTest::keyClicks(view, QString::fromLatin1(typed));
            // A visible label would be the month's own date editor opened by the digits.
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                EXPECT_FALSE(label->isVisible()) << "an editor shows " << label->text().toStdString();
            // Return picks the selected day, so getting 5 March back proves that the digits did
            // not move the selection. If nothing was picked, the dialog is rejected and the
            // comparison fails instead of blocking.
            QTest::keyClick(view, Qt::Key_Return);
            if (dialog->isVisible())
                dialog->reject();
        });
        EXPECT_EQ(sk0_calendar::pick_date(nullptr, QDate(2026, 3, 5)), QString("2026.03.05"));
    }
}

// A year typed in the month's heading goes no lower than the programs' dates go.
TEST_F(CalendarDialog, AYearTypedInTheHeadingStaysWithinTheProgramsDates)
{
    sk0_calendar dialog;
    dialog.MonthView1->setSelectedDate(QDate(2026, 12, 16));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* year_button = dialog.MonthView1->findChild<QToolButton*>("qt_calendar_yearbutton");
    ASSERT_NE(year_button, nullptr);
    QTest::mouseClick(year_button, Qt::LeftButton);
    auto* year = dialog.MonthView1->findChild<QSpinBox*>("qt_calendar_yearedit");
    ASSERT_NE(year, nullptr);
    ASSERT_TRUE(year->isVisible());
    // Selects the old year first, so that the typed digits replace it rather than join it.
    QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(year, QStringLiteral("0229"));
    QTest::keyClick(year, Qt::Key_Return);
    // The 16th of the month shown, where the user sees it (rows above hold the heading and the
    // days of the month before).
    auto* view = dialog.MonthView1->findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
    QModelIndex sixteenth;
    // A day number can appear twice in the grid, for the neighbouring months fill its ends, but
    // the 16th lies clear of both. The outer loop ends with the row where it was found.
    for (int row = 2; row < view->model()->rowCount() && !sixteenth.isValid(); ++row)
        for (int column = 0; column < view->model()->columnCount(); ++column)
            if (view->model()->index(row, column).data().toInt() == 16)
                sixteenth = view->model()->index(row, column);
    ASSERT_TRUE(sixteenth.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(sixteenth).center());
    // A text that is no date parses to an invalid QDate, whose year is 0, so a click that stored
    // nothing fails here too.
    EXPECT_GE(QDate::fromString(calendar_date, QStringLiteral("yyyy.MM.dd")).year(), 1900) << calendar_date.toStdString();
}
