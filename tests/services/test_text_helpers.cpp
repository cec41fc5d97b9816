/*
 * Checks the text and amount helpers against tables of inputs and written-out results, most of
 * them about accented letters, blanks and empty input. The byte comparisons are the exception:
 * their expected answers are computed by decoding, trimming and capitalising the same bytes as
 * text, so the two routes must agree. Some helpers also write back into the value they are given,
 * and those tests check the argument as well as the result. The language and blank-zero switches
 * are globals that a test sets before the call that reads them.
 */
#include "common/services/amounts.h"
#include "common/services/text_helpers.h"

#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/text_codec.h"
#include "tests/support/test_support.h"

#include <span>

using namespace tavro;

namespace {
using TextHelpers = ::testing::Test;
using FormatAmount = ::testing::Test;
} // namespace

TEST_F(TextHelpers, UpperAndProperText)
{
    // The unaccented spelling gains a small ë among its capitals, while a typed ë becomes Ë, so
    // the two spellings give different texts.
    EXPECT_EQ(to_upper_text("Hoerskool Langenhoven"), "HOëRSKOOL LANGENHOVEN");
    EXPECT_EQ(to_upper_text("Hoërskool"), "HOËRSKOOL");
    // Case changes stay single characters of the stored code page.
    EXPECT_EQ(to_upper_text("straße µ ÿ"), "STRAßE µ Ÿ");

    const struct {
        const char* in;
        const char* out;
    } proper[] = {
        {"HOERSKOOL WATERKLOOF", "Hoërskool Waterkloof"},
        {"  jan   smit  ", "Jan Smit"},
        {"smith - jones", "Smith- Jones"},
        {"VAN DER MERWE-SMITH", "Van Der Merwe-Smith"},
        {"o'NEIL_de\\BRUYN", "O'neil_De\\Bruyn"},
        {"", ""},
        // Single blanks only: capitals at the start and after each blank.
        {"jAN pIETER", "Jan Pieter"},
        {"a", "A"},
        {"ÉMILE ÿVONNE µ", "Émile Ÿvonne µ"},
        {"HOERSKOOL", "Hoërskool"},
        {"o'NEIL", "O'neil"},
        {"x ", "X"},
        {" x", "X"},
    };
    // Runs of blanks shrink to one and the ends are trimmed. A capital follows a blank, hyphen,
    // underscore or backslash but not an apostrophe, and a blank before a hyphen is dropped:
    // "smith - jones" gives "Smith- Jones".
    for (const auto& c : proper) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(to_proper_text(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

// A stored key is compared on its bytes, as its text would compare: through field_text and
// trim_blanks, and with to_upper_text between them. Each case is compared with a text of its
// own, with that text in capitals and with itself as the text route reads it.
TEST_F(TextHelpers, AMembersBytesCompareAsItsTrimmedTextWouldWithAndWithoutCapitals)
{
    // The cases with NULs give their length, because a plain literal would end at its first NUL.
    const QByteArray cases[] = {
        "D0042",       " D42 ",        "d0042",       QByteArray("\0D42 ", 5), QByteArray(" \0\0 ", 5),
        "     ",       "",             "a b",         "\xE9t\xE9 ",          "\xFF\xB5x",
        "\x9Ax\x8A", "  hoerskool ", "xHOERSKOOLx", "HOERSKOOLHOERSKOOL",  "hoe rskool",
    };
    const auto text_route = [](const QByteArray& bytes) { return trim_blanks(field_text(value(decode_1252(bytes)))); };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        const std::span<const char> stored(bytes.constData(), std::size_t(bytes.size()));
        const QString trimmed = text_route(bytes);
        const QString upper = trim_blanks(to_upper_text(field_text(value(decode_1252(bytes)))));
        // The text with an X added is a near miss that must not match, so a comparison that stops
        // at the end of the stored bytes would fail here.
        for (const QString& text : {trimmed, upper, trimmed + u'X', QStringLiteral("D42"), QStringLiteral("HOëRSKOOL")}) {
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(trimmed_field_equals(stored, text), trimmed == text);
            EXPECT_EQ(upper_trimmed_field_equals(stored, text), upper == text);
        }
    }
    // Every single byte, in capitals or not.
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const std::span<const char> stored(&byte, 1);
        const QByteArray bytes(&byte, 1);
        const QString trimmed = text_route(bytes);
        EXPECT_TRUE(trimmed_field_equals(stored, trimmed)) << b;
        EXPECT_TRUE(upper_trimmed_field_equals(stored, trim_blanks(to_upper_text(trimmed)))) << b;
    }
}

// A small accented letter is raised only when its own word is in capitals: "DR. é" keeps its é, as
// that word has no capital. A hyphen parts words too, so only the second half of "Gemiddelde-LEêR"
// changes.
TEST_F(TextHelpers, WholeCapitalsShowTheSmallAccentedLettersOfAWordInCapitals)
{
    const struct {
        const char* in;
        const char* shown;
    } cases[] = {
        {"TAAL VERMOë", "TAAL VERMOË"},
        {"PRIMêR", "PRIMÊR"},
        {"AANTAL KOPIEë", "AANTAL KOPIEË"},
        {"Gemiddelde-LEêR bestaan nie", "Gemiddelde-LEÊR bestaan nie"},
        {"'N LêER (S)", "'N LÊER (S)"},
        {"Hoërskool", "Hoërskool"},
        {"ë", "ë"},
        {"DR. é", "DR. é"},
        {"40% IN LEWENSORIëNTERING", "40% IN LEWENSORIËNTERING"},
        {"straße µ", "straße µ"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(whole_capitals(QString::fromUtf8(c.in)), QString::fromUtf8(c.shown));
    }
}

TEST_F(TextHelpers, IsAllLetters)
{
    EXPECT_TRUE(is_all_letters("Smit", 1));
    EXPECT_FALSE(is_all_letters("2Smit", 1));
    EXPECT_FALSE(is_all_letters("", 1));
    // With 0 there is no letter to ask for, so the empty text passes; with 1 it fails, as "ab"
    // does with 3.
    EXPECT_TRUE(is_all_letters("", 0));
    EXPECT_TRUE(is_all_letters("abcXYZ"));
    EXPECT_FALSE(is_all_letters("ab c"));
    EXPECT_FALSE(is_all_letters("Émile", 1)) << "accented letters are no letters";
    EXPECT_FALSE(is_all_letters("ab", 3)) << "a position past the end is no letter";
}

TEST_F(TextHelpers, NamesWithInitials)
{
    const struct {
        int full;
        const char* out;
    } cases[] = {{0, "J P S"},           {1, "Jan P S"},         {2, "Jan Pieter S"},
                 {3, "Jan Pieter Smit"}, {5, "Jan Pieter Smit"}, {99, "Jan"}};
    // The number says how many leading names are written out, the rest becoming initials; 5
    // exceeds the three names and still gives them all. 99 stands apart and gives the first name
    // alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        // Made anew for each case, because the call stores the trimmed names back into it.
        value names("  Jan Pieter Smit ");
        EXPECT_EQ(names_with_initials(names, c.full), c.out);
        EXPECT_EQ(names, value("Jan Pieter Smit"));
    }
    EXPECT_EQ(names_with_initials(value("Jan  Pieter   Smit"), 2), "Jan Pieter S") << "runs of blanks";
    // A name in brackets is left out altogether, so only Smit remains to be shortened.
    EXPECT_EQ(names_with_initials(value("(Jan) Smit")), "S");
    EXPECT_EQ(names_with_initials(value("Smit (Jan)"), 1), "Smit");

    value blank("   ");
    EXPECT_EQ(names_with_initials(blank), "");
    EXPECT_EQ(blank, value("   ")) << "blank names are not touched";
}

TEST_F(TextHelpers, StripAccents)
{
    // An accented letter becomes a plain capital even when it was small, which puts an E inside
    // "RenEe".
    EXPECT_EQ(strip_accents(value("Renée")), "RenEe");
    EXPECT_EQ(strip_accents(value("ÀÁÂÃÄÅàáâãäå")), "AAAAAAAAAAAA");
    EXPECT_EQ(strip_accents(value("ÈÉÊËèéêë ÌÍÎÏìíîï")), "EEEEEEEE IIIIIIII");
    EXPECT_EQ(strip_accents(value("ÒÓÔòóôõöðÕÖ ÙÚÛÜùúûü ýÿÝ Ññ")), "OOOOOOOOOOO UUUUUUUU YYY NN");
    EXPECT_EQ(strip_accents(value("Æsop & Co + æ, Ç")), "AEsop AND Co AND AE, Ç");
}

TEST_F(TextHelpers, HomeLanguageList)
{
    QStringList list = {"existing"};
    fill_home_language_list(list, false);
    // With false the twelve languages are added behind the existing entry, making 13; with true
    // below they replace the whole list, leaving 12. The letter codes stay the same in both
    // languages.
    ASSERT_EQ(list.size(), 13);
    EXPECT_EQ(list[0], "existing");
    EXPECT_EQ(list[1], "A : AFRIKAANS");
    EXPECT_EQ(list[11], "T : XITSONGA");
    EXPECT_EQ(list[12], "O : OTHER");

    ui_language_afrikaans = true;
    fill_home_language_list(list, true);
    ASSERT_EQ(list.size(), 12);
    EXPECT_EQ(list[0], "A : AFRIKAANS");
    EXPECT_EQ(list[11], "O : ANDER");
}

TEST_F(TextHelpers, AskAreYouSure)
{
    // The answer is set before the question is asked, since the call returns only with one: 1 for
    // OK, 2 for Cancel.
    test::dialogs().answer(dialog_answer::ok);
    EXPECT_EQ(ask_are_you_sure(), 1);
    ui_language_afrikaans = true;
    test::dialogs().answer(dialog_answer::cancel);
    EXPECT_EQ(ask_are_you_sure(), 2);

    const auto& calls = test::dialogs().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "ARE YOU SURE ?");
    EXPECT_EQ(calls[1].text, "IS U SEKER ?");
    EXPECT_EQ(calls[0].icon, dialog_icon::critical);
    EXPECT_EQ(calls[0].buttons, dialog_buttons::ok_cancel);
}

TEST_F(FormatAmount, TwoDecimalsWithoutSeparators)
{
    const struct {
        const char* label;
        value in;
        QString text;
        bool negative;
        value replaced;
    } cases[] = {
        {"thousands separator", value("1,234.5"), "1234.50", false, value("1234.5")},
        {"negative", value(-20), "-20.00", true, value("-20")},
        {"large", value(12345678.9), "12345678.90", false, value("12345678.9")},
        {"half cent rounds up as written", value("2.675"), "2.68", false, value("2.675")},
        {"zero", value(0), "0", false, value(0)},
        {"blank", value("  "), "0", false, value("  ")},
        {"no number", value("R12"), "0", false, value("R12")},
    };
    // "2.675" must give 2.68, although the nearest double lies just below 2.675 and would round to
    // 2.67. A readable amount is written back without its thousands separator, while blank or
    // unreadable text stays as it was and shows as "0".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A copy, because the call may change its argument and the table is const.
        value amount = c.in;
        const amount_text result = format_amount(amount, 9);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.negative, c.negative);
        EXPECT_EQ(amount, c.replaced);
    }
}

TEST_F(FormatAmount, BlankZeroAmounts)
{
    blank_zero_amounts = true;
    // Both a zero and an empty amount turn into empty text under this switch; other amounts keep
    // their two decimals.
    EXPECT_EQ(format_amount(value(0), 9).text, "");
    EXPECT_EQ(format_amount(value(""), 9).text, "");
    EXPECT_EQ(format_amount(value(5), 9).text, "5.00");
}
