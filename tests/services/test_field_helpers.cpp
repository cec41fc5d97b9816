/*
 * Checks the helpers that turn loosely typed values into text or numbers, pad them and search
 * arrays of them, and then those that read and write fields of a dBASE table. The first tests need
 * no files and work through tables of cases. The later ones share a fixture that creates a real
 * table and reopens it to see what was stored. Some helpers also change the value passed to them,
 * so the tests pass copies and check both the result and the variable.
 */
#include "common/services/field_helpers.h"

#include "platform/dbase/data_control.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/test_support.h"

using namespace tavro;

namespace {
const value null = value::null();
}

// Trailing blanks are cut, but leading blanks and a trailing tab stay. A text that starts with
// code 0 counts as empty even with letters after it, while 0 and False are real values and keep
// their text. A date shows its time only when it has a fraction: 0.4375 of 24 hours is 10.5, so
// 10:30:00. With no whole days the time stands alone.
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

// The values are compared as they are and the winner is then turned into a number. Two texts
// compare by character code, so "9" beats "10". A text outranks a number, so "abc" beats 7 and
// then counts as 0. Order matters for missing values: a null first gives 0 against 7, a null
// second gives 7.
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

// Unlike larger_value, this reads both sides as numbers before comparing: "abc" becomes 0 and is
// smaller than 5. Reading skips leading blanks and stops at the first character that cannot belong
// to the number, so the comma in "1,5" leaves 1.
TEST(SmallerValue, ReadsLeadingNumbers)
{
    EXPECT_EQ(smaller_value(value("12abc"), value(5)), 5);
    EXPECT_EQ(smaller_value(value("abc"), value(5)), 0);
    EXPECT_EQ(smaller_value(value(-2.5), value("1,5")), -2.5);
    EXPECT_EQ(to_number(value("1,5")), 1);
    EXPECT_EQ(to_number(value(" 3.25 kg")), 3.25);
}

// The text is trimmed on both sides, then cut from the left or filled there. A fractional width
// rounds half to even, so 2.5 gives 2 characters and 3.5 gives 4. Only the first character of the
// fill counts, and an empty fill acts as a blank.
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
        // The padded text is both returned and stored in v. The last call passes the const c.in,
        // which cannot take the result, and must return the same text.
        EXPECT_EQ(pad_left(v, c.width, c.fill), c.out);
        EXPECT_EQ(v, value(c.out));
        EXPECT_EQ(pad_left(c.in, c.width, c.fill), c.out);
    }
}

// A negative width cannot be met: the call returns the unpadded text and the variable keeps what
// it held, so a null stays null although the returned text is empty.
TEST(PadLeft, FailureLeavesTheValue)
{
    value v = 42;
    EXPECT_EQ(pad_left(v, -1), "42");
    EXPECT_EQ(v, value(42));
    value n = null;
    EXPECT_EQ(pad_right(n, -1), "");
    EXPECT_TRUE(n.is_null());
}

// This keeps leading blanks, where pad_left trims them, and cuts a long text at its end. A null
// gives blanks even when another fill is asked for, while the number 7 takes the fill and becomes
// "700".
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

// Five spare places for "ab" in 7 split into two left and three right.
TEST(PadCentre, CentresWithTheOddBlankRight)
{
    value v("ab");
    EXPECT_EQ(pad_centre(v, 7), "  ab   ");
    EXPECT_EQ(v, value("  ab   "));

    value w(" ab ");
    // The width is cut to a whole number here, 7.9 to 7, where pad_left rounds.
    EXPECT_EQ(pad_centre(w, 7.9), "  ab   ");

    value longer("abcdef");
    EXPECT_EQ(pad_centre(longer, 4), "abcd");
    EXPECT_EQ(longer, value("abcdef")) << "a text that does not fit is not replaced";

    value n = null;
    EXPECT_EQ(pad_centre(n, 5), "     ");
    EXPECT_EQ(pad_centre(value("ab"), 6, "-"), "--ab--");
}

// The text sought is trimmed and compared with regard to case, and numbers match by their text.
// The optional arguments are the first and last index to search, both included: starting at 1
// misses element 0, and ending at 1 misses element 2. A miss gives -1, since 0 is a valid find.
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

// The length is left alone, so an empty array stays empty.
TEST(FillArray, SetsEveryElement)
{
    std::vector<value> eleven(11, value("x"));
    fill_array(eleven, value(0));
    EXPECT_EQ(eleven, std::vector<value>(11, value(0)));
    std::vector<value> none;
    fill_array(none, value(0));
    EXPECT_TRUE(none.empty());
}

namespace {

// A table of each field kind with one row, open on a data control.
class TableFieldTest : public test::suite_test {
protected:
    // The folder must exist before the table, and the table before refresh opens it. PD_KLAS and
    // PX_LSN are left unset so that tests can meet an unwritten field, and the memo ends in blanks
    // to show that they are trimmed. The program is set last; the tests that write depend on which
    // one it is.
    void SetUp() override
    {
        suite_test::SetUp();
        ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\DATA")));
        create_dbase_table(QStringLiteral("C:\\DATA\\ppl_cmp.dbf"),
                           {dbase_field::character("PD_VAN", 30), dbase_field::character("PD_KLAS", 3),
                            dbase_field::number("PD_T_NR", 6), dbase_field::date("PD_G_DATUM"),
                            dbase_field::logical("PX_LSN"), dbase_field::memo("PD_MEMO")});
        control.set_database_name(QStringLiteral("C:\\DATA"));
        control.set_record_source(QStringLiteral("ppl_cmp"));
        control.refresh();
        dbase_table& t = control.recordset();
        t.add_new();
        t.set_field(u"PD_VAN", QStringLiteral("SMIT"));
        t.set_field(u"PD_T_NR", 1500);
        t.set_field(u"PD_G_DATUM", QStringLiteral("2010/02/03"));
        t.set_field(u"PD_MEMO", QStringLiteral("Remark one.  "));
        t.update();
        set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-ADMIN"), QStringLiteral("TAVRO-ADMIN"));
    }

    // Reads the current record through field_text, so the padding of a character field does not
    // appear and an empty date gives an empty text.
    QString stored(const char* field) const
    {
        return field_text(control.recordset().field(QLatin1String(field)));
    }

    data_control control{QStringLiteral("ppl_dta")};
};

} // namespace

// The text is filled to the declared width, 4 letters plus 26 blanks for PD_VAN, and the optional
// start, counted from 1, and length cut from that. Field names ignore case. A date field is 8
// wide, so its ten-character text loses the last two. A memo has no width to fill and is only
// trimmed.
TEST_F(TableFieldTest, FieldValuePaddedGivesTheFieldsWidth)
{
    EXPECT_EQ(field_value_padded(control, QStringLiteral("pd_van")),
              QStringLiteral("SMIT") + QString(26, u' '));
    EXPECT_EQ(field_value_padded(control, QStringLiteral("PD_KLAS")), QStringLiteral("   "));
    EXPECT_EQ(field_value_padded(control, QStringLiteral("PD_VAN"), 2, 2), u"MI");
    EXPECT_EQ(field_value_padded(control, QStringLiteral("PD_VAN"), 3, 5), u"IT   ");
    EXPECT_EQ(field_value_padded(control, QStringLiteral("PD_G_DATUM")), u"2010/02/");
    EXPECT_EQ(field_value_padded(control, QStringLiteral("PD_MEMO")), u"Remark one.");
    EXPECT_THROW(field_value_padded(control, QStringLiteral("PD_NONE")), dbase_error);
}

// The cases share one row and run in order: the refused text must leave the 1502 stored just
// before it. Text is trimmed and cut to the field's width. In the logical field, true and -1 store
// True, but the text "True" stores False.
TEST_F(TableFieldTest, SetTableFieldWritesEachKindAndSavesTheRow)
{
    const struct {
        const char* field;
        value in;
        const char* stored;
    } cases[] = {
        {"PD_VAN", "  DU PLESSIS  ", "DU PLESSIS"},
        {"PD_KLAS", "10AB", "10A"},
        {"PD_T_NR", 1501, "1501"},
        {"PD_T_NR", "1502", "1502"},
        {"PD_T_NR", "not a number", "1502"}, // refused: the field keeps its value
        {"PD_G_DATUM", "2011/04/05", "2011/04/05"},
        {"PD_G_DATUM", "   ", ""},
        {"PX_LSN", true, "True"},
        {"PX_LSN", std::int16_t(-1), "True"},
        {"PX_LSN", "True", "False"},
        {"PD_MEMO", "  New remark. ", "New remark."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        SCOPED_TRACE(c.in.text_or_empty().toStdString());
        // A copy is needed because the call may change the value it is given.
        value v = c.in;
        set_table_field(control, QLatin1String(c.field), v);
        EXPECT_FALSE(control.recordset().editing());
        // What another reader of the file sees.
        control.refresh();
        EXPECT_EQ(stored(c.field), QLatin1String(c.stored));
    }
    // An unknown field is passed over silently here, whereas field_value_padded throws.
    EXPECT_NO_THROW(set_table_field(control, QStringLiteral("PD_NONE"), value("x")));
}

// The number comes back as text filled to the field's width of 6, so 1503 gains two blanks. A
// caller that still needs the number must keep its own copy.
TEST_F(TableFieldTest, SetTableFieldPadsTheCallersNumberValue)
{
    value v = 1503;
    set_table_field(control, QStringLiteral("PD_T_NR"), v);
    EXPECT_EQ(v, value(QStringLiteral("1503  ")));
}

// Under this program the writes are skipped without an error. Comparing the file's bytes also
// catches a change outside the two fields, such as in the header.
TEST_F(TableFieldTest, SetTableFieldChangesNothingInTavroRuvavo)
{
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
    const QByteArray before = *read_file(QStringLiteral("C:\\DATA\\ppl_cmp.dbf"));
    set_table_field(control, QStringLiteral("PD_VAN"), value("BOTHA"));
    set_table_field(control, QStringLiteral("PD_T_NR"), value(0));
    EXPECT_EQ(*read_file(QStringLiteral("C:\\DATA\\ppl_cmp.dbf")), before);
}
