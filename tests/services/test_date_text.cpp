/*
 * Runs tables of inputs through the functions that turn dates into text and text into dates, then
 * checks month names, weekday names and the clock text. Days are built by day() as serials, where
 * the fraction is the time of day. Several results depend on globals: the language flag, the fees
 * start month and the fixed day. The fixture is a plain alias of ::testing::Test and itself
 * neither sets nor restores them, and both name tests expect English when they begin.
 */
#include "common/services/date_text.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "tests/support/test_support.h"

#include <QThread>

using namespace tavro;

namespace {

using DateText = ::testing::Test;

// Gives a day without a time; a case that needs a time adds a fraction of 24 hours to days, so
// 0.25 stands for 06:00.
date_value day(int y, int m, int d)
{
    return date_value{serial_of_date(QDate(y, m, d))};
}

} // namespace

// Text takes one of three paths. Text with dots comes back unchanged, even when it is no date;
// eight characters without a separator are cut 4-2-2 without a look at what they hold; text with
// slashes or dashes is read as a date and gives an empty text if that fails. A number goes the way
// of its digits, so 20200501 becomes 2020.05.01.
TEST_F(DateText, ShowDate)
{
    const struct {
        const char* label;
        value in;
        QString out;
    } cases[] = {
        {"zero date", value(date_value{zero_date}), ""},
        {"empty text", value(""), ""},
        {"null", value::null(), ""},
        {"dotted text kept", value("2020.05.01"), "2020.05.01"},
        {"dotted text kept as it is", value("2020.5..01x"), "2020.5..01x"},
        {"eight digits", value("20200501"), "2020.05.01"},
        {"eight-digit number", value(20200501), "2020.05.01"},
        {"no separator, whatever it holds", value("abcdefgh"), "abcd.ef.gh"},
        {"date", value(day(2020, 5, 1)), "2020.05.01"},
        {"slashes", value("2020/05/01"), "2020.05.01"},
        {"dashes", value("2020-05-01"), "2020.05.01"},
        {"short parts", value("2020/5/1"), "2020.05.01"},
        {"two-digit year", value("20/05/01"), "2020.05.01"},
        {"two-digit year of the last century", value("85/05/01"), "1985.05.01"},
        {"no date", value("2020/13/45"), ""},
        {"letters with slashes", value("ab/cd"), ""},
        {"before the year window", value(day(1925, 3, 4)), "1925.03.04"},
        {"before the year window as text", value("1925/03/04"), "1925.03.04"},
        {"twelve-hour time", value("2020/05/01 10:30 AM"), ""},
        {"date with a time of day", value(date_value{day(2020, 5, 1).days + 0.5}), "2020.05.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(show_date(c.in), c.out);
    }
}

// There are two different fallbacks. Text that does not look like year, month and day within their
// ranges gives today, as month 13 and day 32 do. Text that does, but names a day the month lacks,
// such as 31 February, gives the zero date, and so do blank and null values.
TEST_F(DateText, TextToDate)
{
    // Fixing the day first keeps the fallback cases steady, since they compare with today.
    set_fixed_today(QDate(2024, 3, 15));
    const date_value today_date = day(2024, 3, 15);
    const struct {
        const char* label;
        value in;
        date_value out;
    } cases[] = {
        {"slashes", value("2020/05/01"), day(2020, 5, 1)},
        {"dots", value("2020.05.01"), day(2020, 5, 1)},
        {"dashes", value("2020-05-01"), day(2020, 5, 1)},
        {"mixed", value("2020.05-01"), day(2020, 5, 1)},
        {"date value", value(day(2020, 5, 1)), day(2020, 5, 1)},
        {"slashes with a time", value("2020/05/01 06:00:00"), date_value{day(2020, 5, 1).days + 0.25}},
        {"month out of range", value("2020.13.01"), today_date},
        {"day first", value("01.05.2020"), today_date},
        {"day out of range", value("2020.05.32"), today_date},
        {"other text", value("tomorrow"), today_date},
        {"no such day", value("2020.02.31"), date_value{zero_date}},
        {"no such day with slashes", value("2020/02/31"), date_value{zero_date}},
        {"empty text", value(""), date_value{zero_date}},
        {"blanks", value("   "), date_value{zero_date}},
        {"null", value::null(), date_value{zero_date}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(text_to_date(c.in), c.out);
    }
    // The zero date shows as an empty text, so an impossible day vanishes on a round trip instead
    // of appearing as some other date.
    EXPECT_EQ(show_date(text_to_date("2020.02.31")), "");
}

// A date field's own year/month/day text is read without the expression: it must give what the
// expression gives, and refuse what it refuses.
TEST_F(DateText, ReadsTheStoredFormAsAnyOther)
{
    const struct {
        const char* stored;
        const char* other_form;
    } cases[] = {
        {"2020/05/01", "2020.05.01"},
        {"1925/12/31", "1925-12-31"},
        {"2024/02/29", " 2024 / 2 / 29 "},
        {"2023/02/29", "2023.02.29"}, // no such day
        {"2020/13/01", "2020.13.01"}, // no such month
        {"0050/05/01", "0050.05.01"}, // a year under 100 written in four digits
        {"0000/00/00", "0000.00.00"},
        {"2020/05/0x", "2020.05.0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const auto stored = read_date_text(QString::fromLatin1(c.stored));
        const auto other = read_date_text(QString::fromLatin1(c.other_form));
        // Both forms must agree on refusal before the days are compared; the ASSERT ends the test
        // here, so the dereferences below never meet one empty result.
        ASSERT_EQ(stored.has_value(), other.has_value());
        if (stored) {
            EXPECT_EQ(stored->days, other->days);
        }
    }
    // The loop proves agreement between two forms only, so this line ties one of them to a known
    // serial.
    EXPECT_EQ(read_date_text(u"2020/05/01")->days, day(2020, 5, 1).days);
}

// The time is dropped, not rounded: 0.75 is 18:00 and still shows the same day. The shown range
// runs from 0100.01.01 to 9999.12.31, and one day beyond either end gives an empty text.
TEST_F(DateText, DisplayDate)
{
    const struct {
        double days;
        const char* shown;
    } cases[] = {
        {day(2020, 5, 1).days, "2020.05.01"},
        {day(2020, 5, 1).days + 0.75, "2020.05.01"},
        {day(1899, 12, 30).days, "1899.12.30"},
        {day(100, 1, 1).days, "0100.01.01"},
        {day(9999, 12, 31).days, "9999.12.31"},
        {day(99, 12, 31).days, ""}, // outside the dates a serial holds
        {day(9999, 12, 31).days + 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(display_date(c.days), QString::fromLatin1(c.shown));
    }
}

// A month outside 1 to 12, here 0 and -1, gives an empty text. A missing letter follows the
// language flag, but a blank one does so only for abbreviations; month_name reads a blank as
// English.
TEST_F(DateText, MonthNames)
{
    EXPECT_EQ(month_name(3, "A"), "MAART");
    EXPECT_EQ(month_name(3, "E"), "MARCH");
    EXPECT_EQ(month_name(3, "a"), "MARCH") << "only an upper-case A is Afrikaans";
    EXPECT_EQ(month_name(3, " "), "MARCH");
    EXPECT_EQ(month_name(0, "A"), "");
    EXPECT_EQ(month_abbreviation(10, "A"), "OKT");
    EXPECT_EQ(month_abbreviation(10, "E"), "OCT");
    EXPECT_EQ(month_abbreviation(-1), "");
    EXPECT_EQ(month_name(3), "MARCH");
    EXPECT_EQ(month_abbreviation(3, " "), "MAR");

    // The flag is switched on after the checks above because the calls without a letter read it.
    ui_language_afrikaans = true;
    EXPECT_EQ(month_name(3), "MAART");
    EXPECT_EQ(month_name(3, " "), "MARCH");
    EXPECT_EQ(month_abbreviation(3, " "), "MRT") << "a blank letter follows the program's language";
}

// The calendar month is number + start - 1, wrapped round the year. With start 0, month 1 gives 0,
// which is December; with start 3, month 11 gives 13, which is January. The global and the third
// argument carry the same start, so change them together.
TEST_F(DateText, MonthsCountFromTheFeesStartMonth)
{
    fees_start_month = 0;
    EXPECT_EQ(month_abbreviation(1, "A", 0), "DES");
    EXPECT_EQ(month_abbreviation(1, "E", 0), "DEC");
    EXPECT_EQ(month_abbreviation(2, "E", 0), "JAN");
    fees_start_month = 3;
    EXPECT_EQ(month_name(1, "E", 3), "MARCH");
    EXPECT_EQ(month_name(10, "E", 3), "DECEMBER");
    EXPECT_EQ(month_name(11, "E", 3), "JANUARY");
}

// Day 1 is Sunday and 0 has no name. Passing false keeps the name English even while the flag is
// on, as the last check shows.
TEST_F(DateText, WeekdayNames)
{
    EXPECT_EQ(weekday_name(1), "SUNDAY");
    EXPECT_EQ(weekday_name(7, false), "SATURDAY");
    EXPECT_EQ(weekday_name(0), "");
    ui_language_afrikaans = true;
    EXPECT_EQ(weekday_name(1), "SONDAG");
    EXPECT_EQ(weekday_name(6), "VRYDAG");
    EXPECT_EQ(weekday_name(2, false), "MONDAY");
}

// The time of day is the real clock's, a second at a time (a print-out asks at every page), and
// a fixed day's time when one is set.
TEST_F(DateText, TheTimeNowIsTheClocksOrTheFixedOne)
{
    // Text that does not parse gives an invalid QTime, which counts as 0 seconds and so fails the
    // lower bound at any time after the first second of the day.
    const auto seconds_of = [](const QString& text) {
        return QTime::fromString(text, u"HH:mm:ss").msecsSinceStartOfDay() / 1000;
    };
    // The rounds are spread over more than a second so that the clock moves on between them; a
    // text held over from an earlier second would fall below the new lower bound.
    for (int round = 0; round < 3; ++round) {
        const int before = QTime::currentTime().msecsSinceStartOfDay() / 1000;
        const QString text = time_text_now();
        const int after = QTime::currentTime().msecsSinceStartOfDay() / 1000;
        ASSERT_EQ(text.size(), 8) << text.toStdString();
        // Past midnight between the two readings the text may be either day's.
        if (after >= before) {
            EXPECT_GE(seconds_of(text), before);
            EXPECT_LE(seconds_of(text), after);
        }
        QThread::msleep(400);
    }
    set_fixed_today(QDate(2015, 3, 2));
    set_fixed_time(QTime(14, 30, 15));
    EXPECT_EQ(time_text_now(), "14:30:15");
    set_fixed_today(QDate());
}
