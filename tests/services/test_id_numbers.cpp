/*
 * Checks the rules for South African identity numbers, the birth date read from them and the form
 * given to phone numbers. A failed check returns false and leaves its reason in the global
 * id_check_message, worded in the language that ui_language_afrikaans selects. The tests therefore
 * set both globals before a call and read the message after it.
 */
#include "common/services/id_numbers.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "tests/support/test_support.h"

using namespace tavro;

namespace {
using IdNumbers = ::testing::Test;
} // namespace

// The check digit fits the Luhn sum: for 8001155000086 the odd places add up to 14 and the doubled
// even places to 10, and 24 needs 6 to reach 30. The month and character 11 are judged before it,
// since those cases also have a wrong last digit but report the earlier fault. Character 7 is
// compared with the gender only when one is given; V and F both mean female.
TEST_F(IdNumbers, CheckIdNumber)
{
    const struct {
        const char* label;
        const char* number;
        std::optional<QString> gender;
        bool passes;
        const char* english;
        const char* afrikaans;
    } cases[] = {
        {"valid male", "8001155000086", "M", true, "", ""},
        {"valid, no gender", "8001155000086", std::nullopt, true, "", ""},
        {"valid female", "8001154000087", "V", true, "", ""},
        {"check digit 0", "8001155000060", std::nullopt, true, "", ""},
        {"12 characters", "800115500008", std::nullopt, false, "Not 13 characters", "Nie 13 karakters nie"},
        {"7 characters", "8001155", std::nullopt, false, "Not 13 characters", "Nie 13 karakters nie"},
        {"14 characters", "80011550000861", std::nullopt, false, "Not 13 characters", "Nie 13 karakters nie"},
        {"month 00", "8000155000086", std::nullopt, false, "Characters 3 and 4 are not a month",
         "Karakters 3 en 4 is nie 'n maand nie"},
        {"month 13", "8013155000086", std::nullopt, false, "Characters 3 and 4 are not a month",
         "Karakters 3 en 4 is nie 'n maand nie"},
        {"lower-case m", "8001154000087", "m", false, "MALE - character 7 less than 5",
         "MANLIK - karakter 7 kleiner as 5"},
        {"female with a male digit", "8001155000086", "F", false, "FEMALE - character 7 more than 4",
         "VROULIK - karakter 7 groter as 4"},
        {"character 11 of 2", "8001155000286", std::nullopt, false, "Character 11 more than 1",
         "Karakter 11 groter as 1"},
        {"wrong check digit", "8001154000084", std::nullopt, false, "Character 13 must be 7!",
         "Karakter 13 moet 7 wees!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const bool afrikaans : {false, true}) {
            ui_language_afrikaans = afrikaans;
            // The marker text shows that a number that passes leaves the old message in place, so
            // a caller must go by the returned value.
            id_check_message = QStringLiteral("before");
            EXPECT_EQ(check_id_number(value(c.number), c.gender), c.passes);
            const char* message = c.passes ? "before" : afrikaans ? c.afrikaans : c.english;
            EXPECT_EQ(id_check_message, QString::fromUtf8(message));
        }
    }
}

// Up to six characters pass, even with a gender given. Blanks around the text are not counted: "
// abc  " is seven characters long, and seven would fail.
TEST_F(IdNumbers, ShortNumbersPassUnchecked)
{
    for (const char* number : {"", "1", "800115", "  abc  "}) {
        SCOPED_TRACE(number);
        id_check_message = QStringLiteral("before");
        EXPECT_TRUE(check_id_number(value(number), "M"));
        EXPECT_EQ(id_check_message, "before");
    }
}

// Passing check_id_number is not enough for a date: "800115" passes there but gives an empty text
// here.
TEST_F(IdNumbers, BirthDateFromId)
{
    const struct {
        const char* number;
        const char* date;
    } cases[] = {
        {"8001155000086", "1980.01.15"},
        {"2501010123086", "2025.01.01"}, // the two-digit year window
        {"8001154000084", ""},           // wrong check digit
        {"8002305000083", ""},           // passes, but 30 February is no day
        {"800115", ""},                  // too short to hold a birth date
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(birth_date_from_id(value(c.number)), c.date);
    }
}

// Blanks go, brackets stay, and a leading 0 becomes +27, even just inside a bracket. A number
// without that 0 gets no prefix.
TEST_F(IdNumbers, FormatPhoneNumber)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"012 345 6789", "+27123456789"},
        {"+27 12 345 6789", "+27123456789"},
        {" +2712 345 6789 ", "+27123456789"},
        {"(012) 345 6789", "(+2712)3456789"},
        {"123 45", "12345"},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(format_phone_number(value(c.in)), c.out);
    }
    // The second argument puts an apostrophe before the result.
    EXPECT_EQ(format_phone_number(value("082 123 4567"), true), "'+27821234567");
}
