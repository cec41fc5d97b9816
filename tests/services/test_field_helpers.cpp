#include "common/services/field_helpers.h"

#include "tests/services/services_test.h"

using namespace tavro;

namespace {
const value null = value::null();
}

TEST(FieldText, EmptyForNoValue)
{
    const struct {
        const char* label;
        value in;
        QString out;
    } cases[] = {
        {"null", null, ""},
        {"zero date", value(date_value{zero_date}), ""},
        {"blanks only", value("    "), ""},
        {"code-0 characters", value(QString(4, QChar(0))), ""},
        {"code 0 then text", value(QString(QChar(0)) + QStringLiteral("abc")), ""},
        {"empty text", value(""), ""},
        {"empty", value(), ""},
        {"blanks around", value("  ab  "), "  ab"},
        {"tab at the end kept", value("ab\t "), "ab\t"},
        {"number 0", value(0.0), "0"},
        {"False", value(false), "False"},
        {"date", value(date_value{43952}), "2020/05/01"},
        {"date with time", value(date_value{43952.4375}), "2020/05/01 10:30:00"},
        {"time alone", value(date_value{0.25}), "06:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(field_text(c.in), c.out);
    }
}

TEST(LargerValue, ComparesAsTheLanguageDoes)
{
    const struct {
        const char* label;
        value a, b;
        double out;
    } cases[] = {
        {"3, 7", value(3), value(7), 7},
        {"7, 3", value(7), value(3), 7},
        {"empty text first", value(""), value(7), 0},
        {"empty first", value(), value(7), 0},
        {"null first", null, value(7), 0},
        {"null second", value(7), null, 7},
        {"number against text", value(7), value("abc"), 0},
        {"texts by code", value("10"), value("9"), 9},
        {"number texts", value("12"), value("11.5"), 12},
        {"date against number", value(date_value{100}), value(7), 100},
        {"empty second counts 0", value(-4), value(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(larger_value(c.a, c.b), c.out);
    }
}

TEST(SmallerValue, ReadsLeadingNumbers)
{
    EXPECT_EQ(smaller_value(value("12abc"), value(5)), 5);
    EXPECT_EQ(smaller_value(value("abc"), value(5)), 0);
    EXPECT_EQ(smaller_value(value(-2.5), value("1,5")), -2.5);
    EXPECT_EQ(to_number(value("1,5")), 1);
    EXPECT_EQ(to_number(value(" 3.25 kg")), 3.25);
}

TEST(PadLeft, KeepsTheLastCharacters)
{
    const struct {
        const char* label;
        value in;
        double width;
        QString fill;
        QString out;
    } cases[] = {
        {"zero fill", value(5), 2, "0", "05"},
        {"trimmed first", value(" 7 "), 3, " ", "  7"},
        {"longer text", value(12345), 3, " ", "345"},
        {"null", null, 4, " ", "    "},
        {"width 0", value("abc"), 0, " ", ""},
        {"blank fill becomes a blank", value("7"), 3, "   ", "  7"},
        {"empty fill becomes a blank", value("7"), 3, "", "  7"},
        {"first fill character", value("7"), 3, "xy", "xx7"},
        {"width half to even down", value("abc"), 2.5, " ", "bc"},
        {"width half to even up", value("abc"), 3.5, " ", " abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        value v = c.in;
        EXPECT_EQ(pad_left(v, c.width, c.fill), c.out);
        EXPECT_EQ(v, value(c.out));
        EXPECT_EQ(pad_left(c.in, c.width, c.fill), c.out);
    }
}

TEST(PadLeft, FailureLeavesTheValue)
{
    value v = 42;
    EXPECT_EQ(pad_left(v, -1), "42");
    EXPECT_EQ(v, value(42));
    value n = null;
    EXPECT_EQ(pad_right(n, -1), "");
    EXPECT_TRUE(n.is_null());
}

TEST(PadRight, KeepsTheFirstCharacters)
{
    const struct {
        const char* label;
        value in;
        double width;
        QString fill;
        QString out;
    } cases[] = {
        {"trailing blanks fit", value("ab  "), 4, " ", "ab  "},
        {"longer text", value("abcdef"), 4, " ", "abcd"},
        {"leading blanks stay", value("  ab"), 5, " ", "  ab "},
        {"fill character", value("ab"), 4, "*", "ab**"},
        {"blank fill stays blank", value("ab"), 4, "  ", "ab  "},
        {"empty fill becomes a blank", value("ab"), 4, "", "ab  "},
        {"null", null, 3, "*", "   "},
        {"number", value(7), 3, "0", "700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        value v = c.in;
        EXPECT_EQ(pad_right(v, c.width, c.fill), c.out);
        EXPECT_EQ(v, value(c.out));
    }
}

TEST(PadCentre, CentresWithTheOddBlankRight)
{
    value v("ab");
    EXPECT_EQ(pad_centre(v, 7), "  ab   ");
    EXPECT_EQ(v, value("  ab   "));

    value w(" ab ");
    EXPECT_EQ(pad_centre(w, 7.9), "  ab   ");

    value longer("abcdef");
    EXPECT_EQ(pad_centre(longer, 4), "abcd");
    EXPECT_EQ(longer, value("abcdef")) << "a text that does not fit is not replaced";

    value n = null;
    EXPECT_EQ(pad_centre(n, 5), "     ");
    EXPECT_EQ(pad_centre(value("ab"), 6, "-"), "--ab--");
}

TEST(IndexInArray, FindsTrimmedTextsExactly)
{
    const std::vector<value> subjects = {"WGW", "MLM", "WIS"};
    EXPECT_EQ(index_in_array(subjects, " MLM "), 1);
    EXPECT_EQ(index_in_array(subjects, "mlm"), -1);
    EXPECT_EQ(index_in_array(subjects, "WGW", 1), -1);
    EXPECT_EQ(index_in_array(subjects, "WIS", 0, 1), -1);
    EXPECT_EQ(index_in_array({value(10), value(11)}, "11"), 1);
    // One element is searched too, so a miss is not read as a find.
    EXPECT_EQ(index_in_array({"WGW"}, "WGW"), 0);
    EXPECT_EQ(index_in_array({"WGW"}, "MLM"), -1);
    EXPECT_EQ(index_in_array({}, "MLM"), -1);
}

TEST(FillArray, SetsEveryElement)
{
    std::vector<value> eleven(11, value("x"));
    fill_array(eleven, value(0));
    EXPECT_EQ(eleven, std::vector<value>(11, value(0)));
    std::vector<value> none;
    fill_array(none, value(0));
    EXPECT_TRUE(none.empty());
}
