/*
 * Pins down the number, date and text rules that values follow, from rounding and reading numbers
 * to printing them. The free conversion functions are tested first, with the limits where a result
 * saturates or becomes empty, and then the value type, whose texts and numbers follow the same
 * rules. Many expected results sit right at a limit, so a small change in rounding or in a
 * comparison shows here.
 */
#include "platform/value.h"

#include "platform/truncation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace tavro;

TEST(ValueRules, IntegerConversionRoundsHalfToEven)
{
    const struct {
        double in;
        int out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {-3.5, -4}};
    // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, with the same rule below
    // zero. 2.4999 is no tie and simply goes to the nearest.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(to_int16(c.in), c.out);
        EXPECT_EQ(to_int32(c.in), c.out);
    }
    // Out of range stops at the nearest limit and does not wrap around.
    EXPECT_EQ(to_int16(40000), 32767);
    EXPECT_EQ(to_int16(-40000), -32768);
}

// The whole part as a plain cast takes it, but a number no integer holds saturates, where a cast
// is undefined (x86 gives the lowest integer for all of them).
TEST(ValueRules, TruncationSaturatesWhereACastIsUndefined)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    constexpr int int_max = std::numeric_limits<int>::max();
    constexpr int int_min = std::numeric_limits<int>::min();
    constexpr qint64 i64_max = std::numeric_limits<qint64>::max();
    constexpr qint64 i64_min = std::numeric_limits<qint64>::min();
    const struct {
        double in;
        int as_int;
        qint64 as_int64;
        std::int16_t as_int16;
        std::size_t as_size;
    } cases[] = {
        {2.9, 2, 2, 2, 2},
        {-2.9, -2, -2, -2, 0},
        {0.5, 0, 0, 0, 0},
        {-0.5, 0, 0, 0, 0},
        {1e20, int_max, i64_max, 32767, std::numeric_limits<std::size_t>::max()},
        {-1e20, int_min, i64_min, -32768, 0},
        {inf, int_max, i64_max, 32767, std::numeric_limits<std::size_t>::max()},
        {-inf, int_min, i64_min, -32768, 0},
        {nan, 0, 0, 0, 0},
        {2147483647.9, int_max, 2147483647, 32767, 2147483647},
        {-2147483648.9, int_min, -2147483648LL, -32768, 0},
        {2147483648.0, int_max, 2147483648LL, 32767, 2147483648ULL},
        {9223372036854775807.0, int_max, i64_max, 32767, 9223372036854775808ULL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // The fraction goes before the range is judged, so 2147483647.9 still fits an int.
        EXPECT_EQ(truncate_to<int>(c.in), c.as_int);
        // The literal 9223372036854775807.0 is rounded to 2^63 as a double, one more than a qint64
        // holds. It saturates here, while size_t below takes it exactly.
        EXPECT_EQ(truncate_to<qint64>(c.in), c.as_int64);
        EXPECT_EQ(truncate_to<std::int16_t>(c.in), c.as_int16);
        // An unsigned type has nothing below zero, so -2.9 gives 0.
        EXPECT_EQ(truncate_to<std::size_t>(c.in), c.as_size);
    }
    // What a stored text reads as, overflowing the double itself.
    EXPECT_EQ(truncate_to<int>(leading_number(u"1E400")), int_max);
    // D marks an exponent just as E does. The number overflows to minus infinity on reading and
    // then saturates like the rows above.
    EXPECT_EQ(truncate_to<int>(leading_number(u"-1D400")), int_min);
    EXPECT_EQ(to_int32(1e20), int_max);
    EXPECT_EQ(to_int32(nan), 0);
}

TEST(ValueRules, LeadingNumberRule)
{
    // Reading stops at the first character that cannot continue the number, so 3.14.15 gives 3.14
    // and 1,234 gives 1. Blanks are skipped even between digits, an exponent mark without digits
    // is ignored, and text without a number gives 0. &HFFFF is taken as a signed 16-bit number and
    // gives -1.
    const struct {
        const char* text;
        double number;
    } cases[] = {
        {"12abc", 12},      {"abc", 0},        {"  1 2 3", 123},   {"\t-4.5e2x", -450},
        {"3.14.15", 3.14},  {"1,234", 1},      {"&H1F", 31},       {"&HFFFF", -1},
        {"&O17", 15},       {"+7", 7},         {"", 0},            {".5", 0.5},
        {"1D2", 100},       {"2E", 2},         {"-", 0},           {"&H7FFFFFFF", 2147483647},
        {"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0}, // sixteen digits do not overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(leading_number(QString::fromLatin1(c.text)), c.number);
    }
}

// Plain decimals are read without strtod: the result must be strtod's to the last bit, on
// both sides of the 15 digits that reading takes, and keep the sign of a negative zero.
TEST(ValueRules, LeadingNumberReadsPlainDecimalsAsStrtodDoes)
{
    const auto same_bits = [](const std::string& text) {
        SCOPED_TRACE(text);
        const double ours = leading_number(QString::fromStdString(text));
        const double theirs = std::strtod(text.c_str(), nullptr);
        // Compared as bytes, because == would call 0.0 and -0.0 equal.
        EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << ours << " against " << theirs;
    };
    // Texts around the limit: fifteen digits, sixteen, and 9007199254740993, which is 2^53 + 1 and
    // has no exact double.
    for (const char* text : {"-0", "-0.000", "0.1", "0.3", "123456789012345", "999999999999999.9",
                             "1234567890123456", "0.000000000000001", "9007199254740993", "45.", "-.5"})
        same_bits(text);
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937_64 random(143);
    for (int k = 0; k < 20000; ++k) {
        const int length = 1 + static_cast<int>(random() % 17);
        std::string text = random() % 4 == 0 ? "-" : "";
        // The point may fall at any place from 0 to length. At length the loop ends before
        // reaching it, and the text is a whole number.
        const int point = static_cast<int>(random() % static_cast<unsigned>(length + 1));
        for (int d = 0; d < length; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        same_bits(text);
    }
}

TEST(ValueRules, NumberTexts)
{
    // A single shows seven significant digits: 12345678 needs eight and goes over to an exponent,
    // while 1234567 is still written out.
    EXPECT_EQ(single_text(12345678.0f), "1.234568E+07");
    EXPECT_EQ(single_text(1234567.0f), "1234567");
    EXPECT_EQ(single_text(0.5f), "0.5");
    EXPECT_EQ(single_text(-2.25f), "-2.25");
    EXPECT_EQ(single_text(0.0f), "0");
    EXPECT_EQ(single_text(-1234567.0f), "-1234567");
    EXPECT_EQ(single_text(10000000.0f), "1E+07");
    EXPECT_EQ(double_text(-999999999999999.0), "-999999999999999");
    // Fifteen digits are the limit for a double, and 1e15 has sixteen.
    EXPECT_EQ(double_text(1e15), "1E+15");
    EXPECT_EQ(double_text(123456789012345.0), "123456789012345");
    // The sum is really 0.30000000000000004; rounding to fifteen digits hides the tail.
    EXPECT_EQ(double_text(0.1 + 0.2), "0.3");
}

TEST(ValueRules, DatesAreDaysSince18991230)
{
    EXPECT_EQ(serial_of_date(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(serial_of_date(QDate(2020, 5, 1)), 43952);
    // The whole part counts the days and the fraction is the time, which the date leaves out.
    EXPECT_EQ(date_of_serial(43952.75), QDate(2020, 5, 1));
    EXPECT_EQ(date_value_text(43952), "2020/05/01");
    EXPECT_EQ(date_value_text(43952.5), "2020/05/01 12:00:00");
    // Day zero prints only its time. A quarter of a day is six hours, hence 06:00:00 below.
    EXPECT_EQ(date_value_text(zero_date), "00:00:00");
    EXPECT_EQ(date_value_text(0.25), "06:00:00");
}

TEST(ValueRules, StoredDayCountsBeyondTheDatesAreNoDate)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Day 2958465 is 9999-12-31. Noon on that day, 2958465.5, is still valid, so the upper limit
    // has to be tested against the start of the next day. Beyond either end, and for NaN, the date
    // is invalid and the text empty.
    const struct {
        const char* label;
        double days;
        QDate date;
        QString text;
    } cases[] = {
        {"NaN", nan, QDate(), ""},
        {"infinity", inf, QDate(), ""},
        {"minus infinity", -inf, QDate(), ""},
        {"huge", 1e300, QDate(), ""},
        {"huge below zero", -1e300, QDate(), ""},
        {"the day after 9999-12-31", 2958466, QDate(), ""},
        {"the day before 0100-01-01", -657435, QDate(), ""},
        {"9999-12-31 at noon", 2958465.5, QDate(9999, 12, 31), "9999/12/31 12:00:00"},
        {"0100-01-01", -657434, QDate(100, 1, 1), "0100/01/01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(date_of_serial(c.days), c.date);
        EXPECT_EQ(date_value_text(c.days), c.text);
        EXPECT_EQ(value(date_value{c.days}).text(), c.text);
    }
}

TEST(Value, TextsOfEachKind)
{
    // An empty value has a text, the empty one, and counts as 0 further down. A null has neither
    // text nor number.
    EXPECT_EQ(value().text(), QString());
    EXPECT_FALSE(value::null().text().has_value());
    EXPECT_EQ(value(QStringLiteral("abc")).text(), "abc");
    EXPECT_EQ(value(std::int16_t(-3)).text(), "-3");
    EXPECT_EQ(value(true).text(), "True");
    EXPECT_EQ(value(false).text(), "False");
    EXPECT_EQ(value(2.5).text(), "2.5");
    EXPECT_EQ(value(date_value{43952}).text(), "2020/05/01");
}

TEST(Value, NumericConversion)
{
    EXPECT_EQ(value(QStringLiteral(" 12.5 ")).number(), 12.5);
    // The whole text must be a number, apart from blanks around it, whereas leading_number would
    // read 12 here.
    EXPECT_FALSE(value(QStringLiteral("12abc")).number().has_value());
    EXPECT_FALSE(value::null().number().has_value());
    EXPECT_EQ(value().number(), 0);
    // True counts as -1, not 1.
    EXPECT_EQ(value(true).number(), -1);
    EXPECT_TRUE(value(QStringLiteral("True")).flag());
    EXPECT_FALSE(value(std::int16_t(0)).flag());
}
