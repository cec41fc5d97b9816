/*
 * Tests the lists that offer code and description pairs for the family records, and the lookup
 * that turns a stored code back into its description. A test writes a data file of fixed-length
 * records into the family folder, fills the lists from it and compares them entry by entry, order
 * included. The status lists are filled without such a file. Other tests cover an empty occupation
 * file, which takes over the contents of an earlier year's, and the folder name worked out for the
 * year before, which depends on two global settings.
 */
#include "tests/records/records_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/records/family_code_lists.h"
#include "common/records/family_code_records.h"
#include "common/records/family_file.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"

namespace tavro::test {

namespace {

class FamilyCodeLists : public family_test {
protected:
    static QByteArray occupation(const QString& code, const QString& name)
    {
        // The record starts as zero bytes, so whatever a test doesn't set has a known value. The
        // result is the record's raw bytes, and a test builds a whole file by adding such results
        // together.
        auto r = zeroed_record<occupation_record>();
        r.occupation_code.set(code);
        r.occupation_name.set(name);
        return record_bytes(r);
    }
    static QByteArray general_code(const QString& type, const QString& code, const QString& description)
    {
        auto r = zeroed_record<general_code_record>();
        r.code_type.set(type);
        r.code.set(code);
        r.description.set(description);
        return record_bytes(r);
    }
    // The last argument makes leftJustified cut a longer text as well as fill a shorter one, so
    // the result has exactly the given width, as a fixed-width field has.
    static QString padded(const QString& text, int width) { return text.leftJustified(width, u' ', true); }
};

TEST_F(FamilyCodeLists, StatusListsHoldBothLanguages)
{
    // The entry "old" stands for what an earlier fill left behind. The size of 17 below holds only
    // if filling clears the list first.
    QStringList afrikaans{QStringLiteral("old")}, english, afrikaans_further, english_further;
    fill_family_status_lists(afrikaans, english, afrikaans_further, english_further);

    ASSERT_EQ(afrikaans.size(), 17);
    ASSERT_EQ(english.size(), 17);
    ASSERT_EQ(afrikaans_further.size(), 6);
    ASSERT_EQ(english_further.size(), 6);
    EXPECT_EQ(afrikaans.front(), " 1 : BEIDE OUERS");
    EXPECT_EQ(english.front(), " 1 : BOTH PARENTS");
    // An entry's position is its status less one, so position 9 holds status 10. The further lists
    // start at 18, which puts status 22 at position 4.
    EXPECT_EQ(afrikaans[9], "10 : VERVREEM, BLY BY MA");
    EXPECT_EQ(english[12], "13 : SINGLE PARENT (NEVER MARRIED)");
    EXPECT_EQ(afrikaans.back(), "17 : ENKEL OUER");
    EXPECT_EQ(english.back(), "17 : SINGLE PARENT");
    EXPECT_EQ(afrikaans_further.front(), "18 : BIOLOGIESE PA WEER GETROUD");
    EXPECT_EQ(english_further.front(), "18 : BIOLOGICAL FATHER RE-MARRIED");
    EXPECT_EQ(afrikaans_further[4], QString::fromUtf8("22 : BIOLOGIESE PA GEëMIGREER"));
    EXPECT_EQ(english_further.back(), "23 : BIOLOGICAL MOTHER EMIGRATED");
}

TEST_F(FamilyCodeLists, CodeDescriptionMatchesTheWholeCode)
{
    QStringList afrikaans, english, afrikaans_further, english_further;
    fill_family_status_lists(afrikaans, english, afrikaans_further, english_further);
    const QStringList occupations{QStringLiteral("12   :PLUMBER                  "),
                                  QStringLiteral("1    :TEACHER                  ")};
    const QStringList others{QStringLiteral("X:   "), QStringLiteral("a:LOWER"), QStringLiteral("NOCOLON")};
    struct description_case {
        const char* label;
        const QStringList& list;
        value code;
        const char* description;
    };
    // Code and entry are compared whole, with outer blanks ignored: "1" must pass over "12   " and
    // reach TEACHER, and " 18 " finds status 18. A code that isn't found comes back as its own
    // text, which is why 18 on the first list gives "18". Empty, blank and null codes give an
    // empty text.
    const description_case cases[] = {
        {"status 7 in Afrikaans", afrikaans, value("7"), "GESKEI, BLY BY PA"},
        {"status 7 in English as a number", english, value(std::int16_t{7}), "DIVORCED, STAY WITH FATHER"},
        {"status 18 on the first list", english, value(std::int16_t{18}), "18"},
        {"status 18 on the further list", afrikaans_further, value(" 18 "), "BIOLOGIESE PA WEER GETROUD"},
        {"code 1 after code 12", occupations, value("1"), "TEACHER"},
        {"code 12", occupations, value("12"), "PLUMBER"},
        {"empty code", occupations, value(""), ""},
        {"blank code", occupations, value("   "), ""},
        {"null code", occupations, value::null(), ""},
        {"empty description", others, value("X"), "X"},
        {"letter case counts", others, value("A"), "A"},
        {"entry without a colon", others, value("NOCOLON"), "NOCOLON"},
    };
    for (const description_case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(code_description(c.list, c.code), QString::fromUtf8(c.description));
    }
}

TEST_F(FamilyCodeLists, OccupationListsTakeTheFirstRecordOfACode)
{
    write(in(family_folder(), QStringLiteral("Brp_Dta_random.txt")),
          occupation("12", "PLUMBER") + occupation("1", "TEACHER") + occupation("ab", "FIRST") +
              occupation("AB", "SECOND") + occupation("", "NO CODE") + occupation(" 7", "SEVEN"));

    QStringList codes{QStringLiteral("old")}, names{QStringLiteral("old")};
    fill_occupation_lists(codes, names, false);
    // Six records give four entries. AB is dropped because ab came first and letter case doesn't
    // tell codes apart here, and the record without a code is left out. The code " 7" keeps its
    // leading blank and is filled to five characters.
    EXPECT_EQ(codes, QStringList({"12   ", "1    ", "ab   ", " 7   "}));
    EXPECT_EQ(names, QStringList({"12   :" + padded("PLUMBER", 25), "1    :" + padded("TEACHER", 25),
                                  "ab   :" + padded("FIRST", 25), " 7   :" + padded("SEVEN", 25)}));
    EXPECT_EQ(code_description(names, value("1")), "TEACHER");
    EXPECT_EQ(code_description(names, value("7")), "SEVEN");
    // File number 0 shows that filling the lists closed the occupation file again.
    EXPECT_EQ(keys::BRP.file_number, 0);

    // With the flag set, the names come without code and colon. The order stays that of the codes
    // list, so a position in one list still fits the other.
    fill_occupation_lists(codes, names, true);
    EXPECT_EQ(names, QStringList({padded("PLUMBER", 25), padded("TEACHER", 25), padded("FIRST", 25),
                                  padded("SEVEN", 25)}));
}

TEST_F(FamilyCodeLists, EmptyOccupationFileCopiesLastYears)
{
    // A year the school skipped has no family folder: the newest year before that has the file
    // gives it.
    const QString last_year = QStringLiteral("C:\\KORVANDIS\\ADMIN\\F24");
    const QByteArray last_years_file = occupation("ONDW", "ONDERWYSER") + occupation("BOER", "BOER");
    const QString this_years_file = in(family_folder(), QStringLiteral("Brp_Dta_random.txt"));
    // The pass without an earlier file must run first, because the second one creates the F24
    // folder. Each pass empties this year's file again, so the second can't profit from the first.
    for (bool last_year_has_file : {false, true}) {
        SCOPED_TRACE(last_year_has_file);
        write(this_years_file, QByteArray());
        if (last_year_has_file) {
            ASSERT_TRUE(create_folder(last_year));
            // The name is in capitals here while this year's file has mixed case, so the search
            // must find it whatever the case.
            write(in(last_year, QStringLiteral("BRP_DTA_RANDOM.TXT")), last_years_file);
        }

        QStringList codes, names;
        fill_occupation_lists(codes, names, false);

        // With an earlier file the lists come from its records and this year's file becomes a
        // byte-for-byte copy of it. Without one, both stay empty and no failure follows.
        EXPECT_EQ(codes, last_year_has_file ? QStringList({"ONDW ", "BOER "}) : QStringList());
        EXPECT_EQ(file_bytes(this_years_file), last_year_has_file ? last_years_file : QByteArray());
    }
}

TEST_F(FamilyCodeLists, LastYearsFolderChangesOnlyTheYearAtTheEnd)
{
    struct folder_case {
        const char* folder;
        const char* year;
        const char* previous;
    };
    // Only the two digits at the end go down by one: the 26 in the server and share names stays.
    // F00 wraps to F99, and F10 gives F09 with its zero. A folder that doesn't end in the working
    // year, or an empty working year, gives an empty result.
    const folder_case cases[] = {
        {"C:\\KORVANDIS\\ADMIN\\F26", "2026", "C:\\KORVANDIS\\ADMIN\\F25"},
        {"\\\\SRV26\\DATA26\\KORVANDIS\\ADMIN\\F26", "2026", "\\\\SRV26\\DATA26\\KORVANDIS\\ADMIN\\F25"},
        {"C:\\KORVANDIS\\ADMIN\\F00", "2000", "C:\\KORVANDIS\\ADMIN\\F99"},
        {"C:\\KORVANDIS\\ADMIN\\F10", "2010", "C:\\KORVANDIS\\ADMIN\\F09"},
        {"C:\\KORVANDIS\\ADMIN\\FAMILY", "2026", ""},
        {"C:\\KORVANDIS\\ADMIN\\F26", "", ""},
    };
    for (const folder_case& c : cases) {
        SCOPED_TRACE(c.folder);
        family_data_path = QString::fromUtf8(c.folder);
        working_year = QString::fromUtf8(c.year);
        EXPECT_EQ(previous_family_folder(), QString::fromUtf8(c.previous));
    }
}

TEST_F(FamilyCodeLists, GeneralCodesGoToTheListOfTheirType)
{
    write(in(family_folder(), QStringLiteral("Gsn_kde_random.txt")),
          general_code("K", "NGK", "NED. GEREF. KERK") + general_code("T", "A", "AFRIKAANS (TUIS)") +
              general_code("k", "ROM", "ROOMS") + general_code("L", " ZA", "SUID-AFRIKA") +
              general_code("W", "W01", "WATERKLOOF") + general_code("B", "B1", "ROETE 1") +
              general_code("X", "X1", "UNKNOWN") + general_code("K", "", "NO CODE") +
              general_code("K", "ANG", "ANGLIKAANS"));

    QStringList church{QStringLiteral("old")}, language, country, area, bus;
    fill_family_code_lists(church, language, country, area, bus);

    // The record of type k is left out although K is known, so the type letter is compared with
    // its case. The K record without a code is left out too, as is the one of the unknown type X.
    EXPECT_EQ(church, QStringList({"NGK:NED. GEREF. KERK", "ANG:ANGLIKAANS"}));
    // The eleven languages are there before the file is read, and the file's own entries follow.
    // Code A therefore stands twice, and looking it up gives the first, AFRIKAANS.
    EXPECT_EQ(language, QStringList({"A:AFRIKAANS", "E:ENGLISH", "N:ISINDEBELE", "X:ISIXHOSA", "Z:ISIZULU",
                                     "P:SEPEDI", "S:SESOTHO", "W:SETSWANA", "C:SISWATI", "V:TSHIVENDA",
                                     "T:XITSONGA", "A:AFRIKAANS (TUIS)"}));
    // The leading blank of " ZA" is gone, unlike in the occupation lists, where " 7" keeps its
    // blank.
    EXPECT_EQ(country, QStringList({"ZA:SUID-AFRIKA"}));
    EXPECT_EQ(area, QStringList({"W01:WATERKLOOF"}));
    EXPECT_EQ(bus, QStringList({"B1:ROETE 1"}));
    EXPECT_EQ(code_description(language, value("A")), "AFRIKAANS");
    EXPECT_EQ(keys::GKDE.file_number, 0);
}

} // namespace

} // namespace tavro::test
