/*
 * Checks how the staff file is turned into the code and name lists, and the small helpers for
 * searching, code lists and texts. The list tests use the sample file or write their own records,
 * call fill_staff_lists and compare both lists along with the messages shown. The helper tests
 * mostly pass their data in directly, but is_educator_post reads the shared buffer
 * keys::PRSALG.record, and search_staff_list keeps its text in last_search_text between calls.
 * Dialog answers have to be queued before the call that asks for them.
 */
#include "tests/records/records_test.h"

#include "common/records/staff_files.h"
#include "common/records/staff_lists.h"
#include "common/services/globals.h"
#include "common/services/language.h"

#include <cstring>

namespace tavro::test {

namespace {

// Blanks are the empty state of a text member, so what is not set below reads as empty and not as
// noise. An empty status leaves the mark blank, which makes the record a current staff member.
QByteArray staff_record(const QString& post_number, const char* status, const char* title,
                        const char* first_names, const char* surname)
{
    staff_general_record r;
    std::memset(static_cast<void*>(&r), ' ', sizeof r);
    r.post_number.set(post_number);
    r.status_mark.set(QString::fromLatin1(status));
    r.title.set(QString::fromLatin1(title));
    r.first_names.set(QString::fromLatin1(first_names));
    r.surname.set(QString::fromLatin1(surname));
    return record_bytes(r);
}

// Reduces the items to plain pairs, which EXPECT_EQ can compare with a literal list in one step.
std::vector<std::pair<QString, int>> entries(const std::vector<staff_list_item>& items)
{
    std::vector<std::pair<QString, int>> result;
    for (const staff_list_item& item : items)
        result.emplace_back(item.text, item.item_data);
    return result;
}

using entry_list = std::vector<std::pair<QString, int>>;

} // namespace

class FillStaffLists : public staff_test {
protected:
    void write_staff(const QByteArray& records)
    {
        write(staff_file(QStringLiteral("prs_alg_random.txt")), records);
    }

    // Both lists start with a stale entry, so a fill that appends instead of replacing fails the
    // comparisons.
    std::vector<staff_list_item> codes{{QStringLiteral("old"), 99}};
    QStringList names{QStringLiteral("old")};
};

TEST_F(FillStaffLists, TheSampleSchoolListsItsCurrentStaff)
{
    fill_staff_lists(codes, names);

    EXPECT_EQ(entries(codes), (entry_list{{"  1", 1}, {"  2", 2}, {"  3", 3}}));
    // The preferred name comes first, else the first name with the other names' initials.
    EXPECT_EQ(names, (QStringList{"  1:MNR Jan P  Smit", "  2:MEV Annie  Botha", "  3:ME Thandi  Nkosi"}));
    EXPECT_EQ(keys::PRSALG.file_number, 0);
    EXPECT_EQ(keys::PRSADD.file_number, 0);
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(FillStaffLists, RemovedAndUnnumberedStaffAreLeftOutAndLongPostNumbersCut)
{
    // Five records: only the first and the fourth are listed. The number stored with an entry is
    // the record's place in the file, not its row in the list, so 345 carries 4. The code keeps
    // the last three characters of 12345.
    write_staff(staff_record("7", "", "DR", "Pieter Willem", "Swart") +
                staff_record("8", "D", "MNR", "Gert", "Removed") +
                staff_record("", "", "MNR", "No", "Number") +
                staff_record("12345", "", "MNR", "Koos", "Kruger") + QByteArray(4103, '\xFF'));

    fill_staff_lists(codes, names);

    EXPECT_EQ(entries(codes), (entry_list{{"  7", 1}, {"345", 4}}));
    EXPECT_EQ(names, (QStringList{"  7:DR Pieter W  Swart", "345:MNR Koos  Kruger"}));
    EXPECT_EQ(dialogs().texts(),
              QStringList{"RECORD 5 OF prs_alg_random.txt CANNOT BE READ: THE STAFF MEMBER "
                          "IT HOLDS IS NOT LISTED.\r\n\r\nTHAT RECORD IS LEFT AS IT IS."})
        << "a record of noise is named, not listed";
}

TEST_F(FillStaffLists, OnlyTheFirst200RecordsAreListedAndTheUserIsTold)
{
    QByteArray records;
    for (int i = 1; i <= 250; ++i)
        records += staff_record(QString::number(i), "", "MNR", "A", "B");
    write_staff(records);

    fill_staff_lists(codes, names);

    ASSERT_EQ(codes.size(), 200u);
    EXPECT_EQ(codes.back().text, u"200");
    EXPECT_EQ(names.size(), 200);
    EXPECT_EQ(
        dialogs().texts(),
        QStringList{"ONLY THE FIRST 200 STAFF RECORDS ARE LISTED; THE STAFF FILE HOLDS MORE STAFF MEMBERS."});

    // Records beyond 200 that would not be listed anyway call for no message.
    dialogs().clear();
    // Keeps the first 200 records as they were and marks the 50 after them as removed. Staying
    // silent therefore takes a look at the status of the later records, not just at the length of
    // the file.
    records.truncate(200 * 4103);
    for (int i = 201; i <= 250; ++i)
        records += staff_record(QString::number(i), "D", "MNR", "A", "B");
    write_staff(records);
    fill_staff_lists(codes, names);
    EXPECT_EQ(codes.size(), 200u);
    EXPECT_TRUE(dialogs().calls().empty());
}

class StaffListHelpers : public staff_test {};

// The code is trimmed before the lookup. Staff member 1 exists but has no preferred name, so the
// result is empty, just as for the unknown code 99; a caller cannot tell the two apart.
TEST_F(StaffListHelpers, StaffNameByCodeFindsThePreferredName)
{
    EXPECT_EQ(staff_name_by_code(QStringLiteral(" 2 ")), u"Annie");
    EXPECT_EQ(staff_name_by_code(QStringLiteral("1")), u"");
    EXPECT_EQ(staff_name_by_code(QStringLiteral("99")), u"");
}

// PS, PSS and ADMIN mark other posts, in upper case only, and a leading blank does not matter. An
// empty class name counts as an educator. The function takes no argument, so the buffer must hold
// the right record before the call.
TEST_F(StaffListHelpers, EducatorsAreToldFromOtherPosts)
{
    const struct {
        const char* class_name;
        bool educator;
    } cases[] = {{"10A", true},    {"", true},      {"PS", false}, {"PSS", false},
                 {"ADMIN", false}, {"admin", true}, {"ps", true},  {" PS", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.class_name);
        keys::PRSALG.record.class_name.set(QString::fromLatin1(c.class_name));
        EXPECT_EQ(is_educator_post(), c.educator);
    }
}

// The typed text is trimmed and upper-cased but the rows are not, so the row with Smit is missed.
// Row 2 has the text in column 0 and row 3 in column 6, both outside the searched columns. Row 4
// matches on a part, SMIT in NKOSI-SMITH. The results are row indexes counted from 0.
TEST_F(StaffListHelpers, SearchMatchesTheUpperCasedTextInColumnsOneToFive)
{
    const std::vector<QStringList> rows = {
        {"1", "SMIT", "JAN"},
        {"2", "Smit", "Anna"},
        {"SMIT", "BOTHA", "KOOS"},
        {"4", "", "", "", "", "", "SMIT"},
        {"5", "", "", "", "", "NKOSI-SMITH"},
    };
    // The previous search text is offered as the start text of the dialog and then replaced by the
    // new one.
    last_search_text = QStringLiteral("BOTHA");
    dialogs().answer_text(QStringLiteral(" smit "));

    EXPECT_EQ(search_staff_list(rows), (std::vector<int>{0, 4}));
    EXPECT_EQ(last_search_text, u"SMIT");
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().calls()[0].text, u"SEARCH : SURNAME/NAMES (or PART of)");
    EXPECT_EQ(dialogs().calls()[0].start, u"BOTHA");

    ui_language_afrikaans = true;
    // Cancelling finds nothing and also empties the remembered text, so the next search starts
    // blank.
    dialogs().answer_cancel();
    EXPECT_TRUE(search_staff_list(rows).empty());
    EXPECT_EQ(dialogs().calls()[1].text, u"SOEK : VAN/NAME (of GEDEELTE)");
    EXPECT_EQ(last_search_text, u"");

    // A blank answer selects no rows, although an empty text would be part of every cell.
    dialogs().answer_text(QStringLiteral("   "));
    EXPECT_TRUE(search_staff_list(rows).empty());
}

TEST_F(StaffListHelpers, CodeListsAreAfrikaansOnlyForTheLetterA)
{
    for (const char* language : {"A", "", "a", "E"}) {
        SCOPED_TRACE(language);
        const bool afrikaans = QLatin1String(language) == u"A";
        // The lists holding an old entry must still come out at their exact sizes, which shows
        // that they are emptied before filling.
        QStringList marital{"old"}, population, home, disability, reqv, ict{"old"};
        fill_staff_personal_lists(QLatin1String(language), marital, population, home, disability);
        fill_staff_qualification_lists(QLatin1String(language), reqv, ict);

        EXPECT_EQ(marital.size(), 6);
        EXPECT_EQ(population.size(), 5);
        EXPECT_EQ(home.size(), 13);
        EXPECT_EQ(disability.size(), 6);
        EXPECT_EQ(reqv.size(), 9);
        EXPECT_EQ(ict.size(), 6);
        EXPECT_EQ(marital[3], afrikaans ? u"V VERVREEMD" : u"V SEPERATED");
        EXPECT_EQ(population[2], afrikaans ? u"INDIëR" : u"INDIAN");
        EXPECT_EQ(home[11], afrikaans ? u"GEBARE TAAL" : u"SIGN LANGUAGE");
        EXPECT_EQ(disability[3], afrikaans ? u"MEER AS EEN" : u"MULTIPLE");
        EXPECT_EQ(reqv[8],
                  afrikaans ? u"99 = Sonder Matriek, geen Opleiding" : u"99 = Without Matric, no training");
        EXPECT_EQ(ict[2], afrikaans ? u"2 = Aanneming   (Adoption)" : u"2 = Adoption");
        EXPECT_EQ(ict[5], afrikaans ? u"5 = Gevorderd   (Innovation)" : u"5 = Innovation");
    }
}

// first_word_of returns the first word and also changes its argument, without removing that word:
// outer blanks go, and a single word gains one blank at the end, so Jan becomes "Jan ". Text of
// blanks only stays as it is.
TEST_F(StaffListHelpers, TextHelpersOfTheDetailPages)
{
    const struct {
        QString text;
        QString word;
        QString left;
    } words[] = {
        {"  Jan   Pieter  ", "Jan", "Jan   Pieter"},
        {"Jan", "Jan", "Jan "},
        {"   ", "", "   "},
        {QString(), "", QString()},
    };
    for (const auto& c : words) {
        SCOPED_TRACE(c.text.toStdString());
        QString text = c.text;
        EXPECT_EQ(first_word_of(text), c.word);
        EXPECT_EQ(text, c.left);
    }

    // The second part is the text between the brackets; without brackets it is empty, so the
    // result still has two entries.
    EXPECT_EQ(split_code_pair(QStringLiteral(" ENG (HL) ")), (QStringList{"ENG", "HL"}));
    EXPECT_EQ(split_code_pair(QStringLiteral("AF")), (QStringList{"AF", ""}));

    // The code is looked up in column 2 and the name taken from column 0, both trimmed. An unknown
    // code gives an empty name.
    const std::vector<QStringList> subjects = {{"Mathematics", "x", "1001"}, {" English HL ", "y", " 2002 "}};
    EXPECT_EQ(lurits_subject_name(subjects, QStringLiteral("2002")), u"English HL");
    EXPECT_EQ(lurits_subject_name(subjects, QStringLiteral("9")), u"");
}

} // namespace tavro::test
