/*
 * Pins down how a learner's identity number is put together from a birth date and a remainder, and
 * checks the small lookups used beside it: the grade check, class names, the population and
 * language lists and the behaviour codes. The functions take much of their input from program-wide
 * state, so the tests set the working grade, the interface language or a key's record buffer
 * directly before a call. Tables and record files are written first, in the folders the fixture
 * supplies, and then read through the same controls and keys the program uses. Messages are
 * checked through the list that dialogs() keeps.
 */
#include "tests/records/records_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/records/class_record.h"
#include "common/records/learner_identity.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"

#include <QDate>

namespace tavro::test {

namespace {

using LearnerIdentity = records_test;

// Gives the date as a typed serial value; the cases that pass a date as text build their value
// directly.
value birth(int y, int m, int d)
{
    return value(date_value{serial_of_date(QDate(y, m, d))});
}

TEST_F(LearnerIdentity, BirthDateAndRemainderMakeTheIdentityNumber)
{
    struct id_case {
        const char* label;
        value birth_date;
        value remainder;
        const char* expected;
    };
    // A full number is yymmdd followed by the remainder in seven digits: 14 March 2010 with 1234
    // gives 100314 and 0001234. A remainder that is no number, or is 0, adds nothing, while a
    // missing date leaves the padded remainder standing alone. Text that is too short for a date
    // is neither refused nor padded to six digits.
    const id_case cases[] = {
        {"four-digit remainder gets leading zeros", birth(2010, 3, 14), value("1234"), "1003140001234"},
        {"seven digits", birth(2010, 3, 14), value("5084087"), "1003145084087"},
        {"nine digits keep the last seven", birth(2010, 3, 14), value("123456789"), "1003143456789"},
        {"no number: the date alone", birth(2010, 3, 14), value("ABC"), "100314"},
        {"remainder 0: the date alone", birth(2010, 3, 14), value("0"), "100314"},
        {"no remainder", birth(1999, 12, 1), value(""), "991201"},
        {"no birth date", value::null(), value("5678"), "0005678"},
        {"zero date", value(date_value{0}), value("5678"), "0005678"},
        {"neither", value::null(), value::null(), ""},
        {"remainder with blanks around", birth(2010, 3, 14), value("  42 "), "1003140000042"},
        {"a date as text with dots and dashes", value("2010.03-14"), value(""), "100314"},
        {"a date text shorter than a date", value("3-14"), value(""), "414"},
    };
    for (const id_case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(learner_id_from(c.birth_date, c.remainder), QString::fromLatin1(c.expected));
    }
}

TEST_F(LearnerIdentity, TableRowAndRemovedRecordGiveTheSameNumber)
{
    // The second row has no birth date, so its number comes from the remainder alone: 83 becomes
    // 0000083.
    write_learners(
        {{{QStringLiteral("PD_G_DATUM"), birth(2011, 11, 2)}, {QStringLiteral("PD_ID_NR"), value("5123085")}},
         {{QStringLiteral("PD_ID_NR"), value("83")}}});
    open_learners();
    data_control& control = ppl_dta;
    EXPECT_EQ(learner_id_number(control), "1111025123085");

    // With "DEL" the fields come from this key's record buffer, which is filled here without any
    // file being read. Its date is a bare serial number, not a typed value as in the table row.
    auto& removed = keys::PPLDEL.record;
    removed = zeroed_record<removed_learner_record>();
    removed.PD_G_DATUM = serial_of_date(QDate(2011, 11, 2));
    removed.PD_ID_NR.set(QStringLiteral("5123085"));
    EXPECT_EQ(learner_id_number(control, QStringLiteral("DEL")), "1111025123085");

    control.recordset().move_next();
    EXPECT_EQ(learner_id_number(control), "0000083");
    // No current row, or no table at all: what cannot be read counts as empty.
    control.recordset().move_next();
    EXPECT_EQ(learner_id_number(control), "");
    data_control closed(QStringLiteral("ppl_dta"));
    EXPECT_EQ(learner_id_number(closed), "");
}

TEST_F(LearnerIdentity, GradeValidForFunctionNamesTheWorkingGrade)
{
    const QStringList senior{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};
    working_grade = QStringLiteral("11");
    EXPECT_TRUE(grade_valid_for_function(senior));
    EXPECT_TRUE(dialogs().calls().empty());

    working_grade = QStringLiteral("9");
    EXPECT_FALSE(grade_valid_for_function(senior));
    // The language is looked up at each refusal, so the same grade gives one English and then one
    // Afrikaans message. The accepted grade before them added none, hence two calls in all.
    ui_language_afrikaans = true;
    EXPECT_FALSE(grade_valid_for_function(senior));
    ASSERT_EQ(dialogs().calls().size(), 2u);
    EXPECT_EQ(dialogs().calls()[0].text, "GRADE 9 NOT VALID FOR THIS FUNCTION ...");
    EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::critical);
    EXPECT_EQ(dialogs().calls()[1].text, "GRAAD 9 NIE GELDIG VIR HIERDIE FUNKSIE NIE ...");
}

TEST_F(LearnerIdentity, ClassNameOfMatchesTheStoredCodeTrimmed)
{
    auto class_bytes = [](const QString& code, const QString& description) {
        auto r = zeroed_record<class_record>();
        r.class_code.set(code);
        r.description.set(description);
        return record_bytes(r);
    };
    const QString file = in(grade_folder(), QStringLiteral("kls_dta_random.txt"));
    // Records laid end to end form the file. "10" comes first to show that a code must match
    // whole, and the second "10A" shows that the first match wins.
    write(file, class_bytes(QStringLiteral("10"), QStringLiteral("TIENDE")) +
                    class_bytes(QStringLiteral("10A"), QStringLiteral("MNR SMIT")) +
                    class_bytes(QStringLiteral("10A"), QStringLiteral("LATER")));

    // The description comes back at its full field width of 30, blanks included.
    const QString smit = QStringLiteral("MNR SMIT").leftJustified(30);
    EXPECT_EQ(class_name_of(QStringLiteral("10A")), smit);
    EXPECT_EQ(keys::KLS.file_number, 0) << "the class file is closed after a search";
    // Only the stored code is trimmed: a trailing blank in the code asked for prevents a match,
    // and so does a difference in capitals.
    EXPECT_EQ(class_name_of(QStringLiteral("10A ")), "");
    EXPECT_EQ(class_name_of(QStringLiteral("10a")), "");
    EXPECT_EQ(class_name_of(QStringLiteral("11B")), "");

    write(file, QByteArray());
    EXPECT_EQ(class_name_of(QStringLiteral("10A")), "");
    EXPECT_NE(keys::KLS.file_number, 0) << "an empty class file stays open";
}

TEST_F(LearnerIdentity, PopulationAndLanguageListsAreFilledAfresh)
{
    QStringList population{QStringLiteral("old")};
    QStringList languages{QStringLiteral("old"), QStringLiteral("older")};
    fill_population_language_lists(population, languages);
    ASSERT_EQ(population.size(), 6);
    ASSERT_EQ(languages.size(), 12);
    EXPECT_EQ(population[0], "B1  : AFRICAN");
    EXPECT_EQ(languages[9], "E10 : PORTUGESE");
    EXPECT_EQ(languages[11], "E12 : SEPEDI");

    ui_language_afrikaans = true;
    // Filling lists that are already full must leave 6 and 12 entries, not 12 and 24.
    fill_population_language_lists(population, languages);
    ASSERT_EQ(population.size(), 6);
    ASSERT_EQ(languages.size(), 12);
    EXPECT_EQ(population[2], QString::fromUtf8("B3  : ASIëR"));
    EXPECT_EQ(population[3], QString::fromUtf8("B4  : INDIëR"));
    EXPECT_EQ(languages[0], "E1  : NOORD-SOTHO");
    EXPECT_EQ(languages[9], "E10 : PORTUGEES");
}

TEST_F(LearnerIdentity, BehaviourCodeRecordReadsOnlyNumbersInTheFile)
{
    // The file holds exactly one record, so 1 is the only number in range: 0 lies before it and 2
    // past the end.
    QByteArray record(keys::HWK.record_length(), ' ');
    record.replace(0, 5, "EERST");
    write(in(general_folder(), QStringLiteral("hw_kodes_random.txt")), record);

    EXPECT_FALSE(behaviour_code_record(0));
    EXPECT_FALSE(behaviour_code_record(2));
    // This has to be checked before record 1 is read, because that read puts "EERST" into the same
    // buffer.
    EXPECT_EQ(keys::HWK.buffer()[0], '\0') << "the buffer is left alone";
    EXPECT_TRUE(behaviour_code_record(1));
    EXPECT_EQ(keys::HWK.current_record, 1);
    EXPECT_EQ(QByteArray(keys::HWK.buffer().data(), 5), "EERST");
}

} // namespace

} // namespace tavro::test
