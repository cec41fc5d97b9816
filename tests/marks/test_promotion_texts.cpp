/*
 * Checks the texts that go with a promotion decision, and the marks of result subjects worked out
 * from their components. Message tests put a file in the grade's folder, call
 * load_promotion_messages() and look at promotion_messages, outcome_count, the files left behind
 * and the dialogs shown. build_outcome_table() then turns the loaded messages into the table that
 * compose_promotion_result() reads by outcome number. The combined marks tests open the data
 * files, load the mark index and select the learner's subject record before
 * update_combined_subject_marks() runs. Some tests set a second workstation to work on the same
 * files at the same moment.
 */
#include "tests/marks/marks_test.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/combined_marks.h"
#include "common/marks/outcome_table.h"
#include "common/marks/promotion_messages.h"
#include "common/marks/promotion_reasons.h"
#include "common/marks/repaired_marks.h"
#include "common/marks/subject_files.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/packed_member.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/other_workstation.h"
#include "tests/support/upkeep_at_once.h"

#include <QDate>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

namespace tavro::test {

namespace {

// Builds the bytes of a messages file without writing it, so a test can damage it on purpose by
// repeating a key. The sixth text becomes the boolean flag: "T" is true and anything else is
// false.
QByteArray messages_file(std::initializer_list<std::array<const char*, 6>> lines)
{
    settings_writer out;
    for (const auto& l : lines)
        out.write_record({value(l[0]), value(l[1]), value(l[2]), value(l[3]), value(l[4]),
                          value(QString::fromLatin1(l[5]) == u"T")});
    return out.bytes();
}

// Keeps the order in which the collection holds its items, so comparing the result checks the
// order as well as which keys are there.
QStringList keys_of(const promotion_message_collection& c)
{
    QStringList keys;
    for (const auto& [k, m] : c.items)
        keys << k;
    return keys;
}

// Gives each message test an empty collection, a zero outcome count and an intact template in the
// program folder. The province is GP because GT makes load() rewrite the texts for years before
// 2016, which would spoil the comparisons with the template's bytes; tests of that rewrite set GT
// themselves.
class messages_test : public marks_test {
protected:
    void SetUp() override
    {
        marks_test::SetUp();
        promotion_messages = promotion_message_collection();
        outcome_count = 0;
        write_bytes(join_suite_path(program_folder, QStringLiteral("promosie_boodskappe.txt")),
                    promotion_messages_template());
        province_code = QStringLiteral("GP");
    }
    void load() { load_promotion_messages(grade_year_path); }
};

} // namespace

// The grade's folder gets an exact copy of the template, yet only the messages meant for the grade
// and year are loaded: five for grade 11, without P3. The lookup ignores case, as "p8" finds P8,
// and a message's code can differ from its key, here "*". Texts 0 and 2 are the long Afrikaans and
// English ones.
TEST_F(messages_test, AFolderWithoutTheFileReceivesTheTemplate)
{
    use_grade(QStringLiteral("11"), 2026);
    load();
    EXPECT_EQ(file_bytes(in_grade(QStringLiteral("promosie_boodskappe.txt"))), promotion_messages_template());
    EXPECT_EQ(keys_of(promotion_messages),
              (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P7"), QStringLiteral("P8"),
                           QStringLiteral("P9")}));
    EXPECT_EQ(outcome_count, 5);
    const promotion_message* degree = promotion_messages.find(QStringLiteral("p8"));
    ASSERT_NE(degree, nullptr);
    EXPECT_EQ(degree->code, QStringLiteral("*"));
    EXPECT_EQ(degree->texts[0], QStringLiteral("SLAAG (GRAADSTUDIES)"));
    EXPECT_EQ(degree->texts[2], QStringLiteral("PASS (DEGREE STUDIES)"));
}

TEST_F(messages_test, CodesLoadedByGradeAndYear)
{
    struct row {
        const char* grade;
        int year;
        bool has_p3;
        bool has_p8;
    };
    // Grade 8 gains P3 between 2014 and 2015, while P8 is found for grade 11 and not for grade 8.
    for (const row& r : {row{"8", 2015, true, false}, row{"8", 2014, false, false}, row{"11", 2016, false, true}}) {
        SCOPED_TRACE(std::string(r.grade) + " " + std::to_string(r.year));
        use_grade(QString::fromLatin1(r.grade), r.year);
        load();
        EXPECT_EQ(promotion_messages.find(QStringLiteral("P3")) != nullptr, r.has_p3);
        EXPECT_EQ(promotion_messages.find(QStringLiteral("P8")) != nullptr, r.has_p8);
    }
}

// Three kinds of damage lead to the same repair: a key that occurs twice, a record with two fields
// where six are needed, and an empty file. Since each round starts by overwriting the file
// repaired in the round before, a single grade folder serves for all three.
TEST_F(messages_test, DuplicateOrDamagedFilesAreReplacedFromTheTemplate)
{
    for (const QByteArray& damaged :
         {messages_file({{"P1", "A", "B", "C", "D", "T"}, {"P2", "A", "B", "C", "D", "T"}, {"P2", "E", "F", "G", "H", "T"}}),
          QByteArray("\"P1\",\"ONLY TWO\"\r\n"), QByteArray()}) {
        SCOPED_TRACE(damaged.toStdString());
        write_bytes(in_grade(QStringLiteral("promosie_boodskappe.txt")), damaged);
        load();
        EXPECT_EQ(file_bytes(in_grade(QStringLiteral("promosie_boodskappe.txt"))), promotion_messages_template());
        EXPECT_EQ(outcome_count, 5) << "P1, P2, P7, P8, P9 in grade 10";
        // The school's messages are cut loose: said once, unless the file held none.
        EXPECT_EQ(dialogs().texts().size(), damaged.isEmpty() ? 0 : 1);
        // Cleared so that the next round counts only its own dialogs.
        dialogs().clear();
    }
    // Copies are numbered in the order of the repairs, so the file with the double key is 1 and
    // the two-field file is 2. The empty file held nothing worth keeping, so there is no copy 3.
    EXPECT_TRUE(file_exists(in_grade(QStringLiteral("save\\promosie_boodskappe.1.txt"))));
    EXPECT_EQ(file_bytes(in_grade(QStringLiteral("save\\promosie_boodskappe.2.txt"))), "\"P1\",\"ONLY TWO\"\r\n")
        << "each damaged file is kept";
    EXPECT_FALSE(file_exists(in_grade(QStringLiteral("save\\promosie_boodskappe.3.txt"))));
}

// Two workstations opening a grade at once over one damaged file: the other opens it just as
// this one, having found it damaged, is about to repair it. It is repaired once, and said by
// the one that repaired it; the other finds it whole and says nothing.
TEST_F(messages_test, TwoWorkstationsOverOneDamagedFileRepairItOnce)
{
    use_grade(QStringLiteral("10"), 2026);
    const QString file = in_grade(QStringLiteral("promosie_boodskappe.txt"));
    const QByteArray damaged = "\"P1\",\"ONLY TWO\"\r\n";
    QTemporaryDir runtime;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        write_bytes(file, damaged);
        // Removing the kept copies makes the numbering start at 1 again in every round. Otherwise
        // the second round would save its copy as 2 and look like a double repair.
        std::filesystem::remove_all(std::filesystem::path(host_path(in_grade(QStringLiteral("save"))).value().toStdString()));
        // The other workstation reports that it is ready and loads only once go_on() lets it. Its
        // own checks expect a whole set of five messages and no dialog.
        other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
            self.reached();
            load();
            EXPECT_EQ(outcome_count, 5);
            EXPECT_TRUE(dialogs().texts().isEmpty()) << "the repair said on both workstations";
        });
        ASSERT_TRUE(other.await_reached());
        // The hook fires at this workstation's first write, when it has already read the file and
        // found it damaged. Letting the other go at that point puts its load inside the gap
        // between finding the damage and repairing it.
        before_next_write([&] {
            other.go_on();
            // Time for the other's repair to land, were it not kept waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        load();
        // The other must be done before the files are looked at, or a second repair could still
        // land after the checks.
        EXPECT_TRUE(other.finished());
        clear_write_fault();
        EXPECT_EQ(file_bytes(file), promotion_messages_template());
        EXPECT_EQ(outcome_count, 5);
        EXPECT_EQ(dialogs().texts().size(), 1);
        EXPECT_EQ(file_bytes(in_grade(QStringLiteral("save\\promosie_boodskappe.1.txt"))), damaged);
        EXPECT_FALSE(file_exists(in_grade(QStringLiteral("save\\promosie_boodskappe.2.txt")))) << "repaired twice";
        dialogs().clear();
    }
}

// The template repeats P1, so a copy of it is as damaged as the file it would replace. A single
// dialog shows that load() gives up after one attempt; replacing and reading again without end
// would never return.
TEST_F(messages_test, ADamagedTemplateEndsTheRecoveryOnce)
{
    write_bytes(join_suite_path(program_folder, QStringLiteral("promosie_boodskappe.txt")),
                messages_file({{"P1", "A", "B", "C", "D", "T"}, {"P1", "A", "B", "C", "D", "T"}}));
    load();
    EXPECT_EQ(dialogs().texts().size(), 1);
}

// In GT a grade 9 of 2015 gets other texts than the template holds. The four texts run long
// Afrikaans, short Afrikaans, long English, short English, so texts[1] of P3 is its short
// Afrikaans form. The date is fixed so that the outcome does not depend on the day the test is
// run.
TEST_F(messages_test, GautengRewriteBefore2016)
{
    ui_language_afrikaans = true;
    province_code = QStringLiteral("GT");
    set_fixed_today(QDate(2015, 6, 1));
    use_grade(QStringLiteral("9"), 2015);
    load();
    const promotion_message* p1 = promotion_messages.find(QStringLiteral("P1"));
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->texts, (std::array<QString, 4>{QStringLiteral("BEVORDER"), QStringLiteral("P"), QStringLiteral("PROMOTED"),
                                                 QStringLiteral("P")}));
    EXPECT_TRUE(p1->flag);
    EXPECT_EQ(promotion_messages.find(QStringLiteral("P3"))->texts[1], QStringLiteral("RPA"));
    EXPECT_TRUE(file_exists(in_grade(QStringLiteral("promosieboodskappe_aangepas_JSF.txt"))));

    // The next load finds the texts in place: nothing is written, no work file filled.
    const QByteArray rewritten = file_bytes(in_grade(QStringLiteral("promosie_boodskappe.txt")));
    // The first rewrite leaves its work file behind, and deleting it turns its absence after the
    // next load into proof that no second rewrite was begun.
    ASSERT_TRUE(delete_file(in_grade(QStringLiteral("promosie_boodskappe.new"))));
    load();
    EXPECT_EQ(file_bytes(in_grade(QStringLiteral("promosie_boodskappe.txt"))), rewritten);
    EXPECT_FALSE(file_exists(in_grade(QStringLiteral("promosie_boodskappe.new"))));

    // From 2016 the province no longer matters, and the template's bytes are used as they are.
    use_grade(QStringLiteral("9"), 2016);
    load();
    EXPECT_EQ(file_bytes(in_grade(QStringLiteral("promosie_boodskappe.txt"))), promotion_messages_template());
}

// Two workstations, one in each language, rewrite the texts of one grade at the same moment: the
// file is left whole in one language or the other, never a mix of two fills of its work file,
// and neither is told anything.
TEST_F(messages_test, TwoWorkstationsRewritingTheTextsAtOnceLeaveThemWhole)
{
    province_code = QStringLiteral("GT");
    set_fixed_today(QDate(2015, 6, 1));
    use_grade(QStringLiteral("9"), 2015);
    const QString host = *host_path(grade_year_path);
    write_bytes(in_grade(QStringLiteral("promosie_boodskappe.txt")), promotion_messages_template());
    const std::map<QString, QByteArray> start = files_below(host);
    // The parts of the case, in order, are the folder to watch, how to put its files back, the
    // action under test with its own test of success, where the other workstation pauses, and what
    // sets the other apart, here its language. The snapshot in `start` lets every round begin from
    // the same files.
    upkeep_case c{host, [&] { restore_files(host, start); },
                  [this] {
                      // Emptied first, so that a P3 found afterwards must come from this load and
                      // not from an earlier one.
                      promotion_messages = promotion_message_collection();
                      load();
                      return promotion_messages.find(QStringLiteral("P3")) != nullptr;
                  },
                  // The other stops as its texts are about to take the file's place.
                  [](const std::function<void()>& pause) { after_next_rename_into_place(pause); },
                  [] { ui_language_afrikaans = true; }};
    c.prepare();
    // One run alone in Afrikaans records what the other workstation's finished files look like, to
    // compare with what the two leave together. The language must go back to English before the
    // joint run, or both would write the same texts.
    ui_language_afrikaans = true;
    ASSERT_TRUE(c.act());
    ui_language_afrikaans = false;
    c.other_alone = files_below(host);
    const upkeep_figures f = upkeep_at_once(c, 10);
    EXPECT_NE(c.other_alone, files_below(host)) << "the two languages leave the same bytes: a double fill would not show";
    EXPECT_EQ(f.garbled, 0) << f.first_garble.toStdString();
    EXPECT_EQ(f.told_falsely, 0) << f.first_told.toStdString();
    EXPECT_TRUE(f.other_told_truth);
}

TEST_F(messages_test, OlderFileIsConverted)
{
    // Writes the older layout of nine records with five fields each, without the flag. When the
    // requested codes run out, the rest of the nine records get an empty code: older(2, false)
    // gives P1 and P2 followed by seven such records.
    auto older = [](int codes, bool with_p3) {
        settings_writer out;
        const char* all[] = {"P1", "P2", "P4", "P5", "P6", "P7", "P8", "P9"};
        int written = 0;
        for (int row = 0; row < 9; ++row) {
            QString code;
            if (row == 2 && with_p3)
                code = QStringLiteral("P3");
            else if (written < codes)
                code = QString::fromLatin1(all[written++]);
            out.write_record({value(code), value(code + QStringLiteral(" LONG")), value(code.isEmpty() ? QString() : QStringLiteral("S") + code),
                              value(code + QStringLiteral(" LONG2")), value(QStringLiteral("T") + code)});
        }
        return out.bytes();
    };
    // SetUp() put a template in the program folder. With it gone, the messages loaded below have
    // to come from the older file.
    std::filesystem::remove(host(QStringLiteral("Program Files (x86)/TAVRO-RUVAVO/promosie_boodskappe.txt")).toStdString());
    use_grade(QStringLiteral("10"), 2026);
    // All eight codes carry over, from P1 to P9 without P3, so the count is 8. The older file
    // stores P8 under its own name, and the conversion turns its code into "*".
    write_bytes(in_grade(QStringLiteral("prm_boodskappe.txt")), older(8, false));
    load();
    EXPECT_EQ(outcome_count, 8);
    EXPECT_EQ(promotion_messages.find(QStringLiteral("P8"))->code, QStringLiteral("*"));
    EXPECT_TRUE(file_exists(in_grade(QStringLiteral("promosie_boodskappe.txt"))));

    // Grade 7 needs two loads: after the first there is still no file in the new layout, and the
    // second builds it. The older file has no P3, so the one found at the end was added on the
    // way.
    use_grade(QStringLiteral("7"), 2026);
    write_bytes(in_grade(QStringLiteral("prm_boodskappe.txt")), older(7, false));
    load();
    EXPECT_FALSE(file_exists(in_grade(QStringLiteral("promosie_boodskappe.txt")))) << "built at the next load";
    load();
    EXPECT_EQ(promotion_messages.find(QStringLiteral("P3"))->texts[1], QStringLiteral("PwA"));

    // An older file with only two codes is not kept in use but moved to the save folder. The
    // neighbour prm_other.txt shows that the move takes that one file and not everything starting
    // with "prm_".
    use_grade(QStringLiteral("11"), 2026);
    write_bytes(in_grade(QStringLiteral("prm_boodskappe.txt")), older(2, false));
    write_bytes(in_grade(QStringLiteral("prm_other.txt")), "keep");
    load();
    EXPECT_FALSE(file_exists(in_grade(QStringLiteral("prm_boodskappe.txt"))));
    EXPECT_TRUE(file_exists(in_grade(QStringLiteral("save\\prm_boodskappe.txt"))));
    EXPECT_TRUE(file_exists(in_grade(QStringLiteral("prm_other.txt"))));
}

// The rows sit on both sides of each change of list. Grade R goes from 7 reasons in 2011 to 5 in
// 2012, and grade 6 from 7 in 2012 to 4 in 2013. In 2013 grade 8 has three lists: 5 reasons in KN,
// 7 in GT and 9 in MP with the print name "8#".
TEST(promotion_reasons, ReasonCasesByGradeYearAndProvince)
{
    public_arrays.valid_grades = {QString(), QStringLiteral("R"), QStringLiteral("6"), QStringLiteral("8"),
                                  QStringLiteral("9"), QStringLiteral("11")};
    public_arrays.print_grades = {QString(), QStringLiteral("R  "), QStringLiteral("6  "), QStringLiteral("8# "),
                                  QStringLiteral("9  "), QStringLiteral("11 ")};
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-SCHOOL"), QStringLiteral("TAVRO-SCHOOL"));
    struct row {
        const char* grade;
        int year;
        const char* province;
        const char* print_name;
        const char* first_english;
        int count;
    };
    const row rows[] = {
        {"R", 2012, "GT", "R", "DOES NOT HAVE MATHEMATICS", 5},
        {"R", 2011, "GT", "R", "DOES NOT HAVE MATHS", 7},
        {"6", 2012, "GT", "6", "DOES NOT HAVE MATHS", 7},
        {"6", 2013, "GT", "6", "FAIL HOME LANGUAGE : LESS THAN 50%[4]", 4},
        {"11", 2012, "GT", "11", "FAIL HOME LANGUAGE (LESS THAN 40%)", 2},
        {"11", 2013, "GT", "11", "FAIL HOME LANGUAGE : LESS THAN 40%[4]", 3},
        {"9", 2014, "GT", "9", "FAIL HOME LANGUAGE : LESS THAN 50%[4]", 4},
        {"9", 2013, "GT", "9", "FAIL LANGUAGES (one 40% and the other 30%)", 5},
        {"9", 2006, "GT", "9", "DOES NOT HAVE MATHS", 7},
        {"8", 2013, "KN", "8", "DOES NOT HAVE LO", 5},
        {"8", 2013, "GT", "8", "DOES NOT HAVE MATHS", 7},
        {"8", 2013, "MP", "8#", "DOES NOT HAVE MATHS", 9},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.grade) + " " + std::to_string(r.year) + " " + r.province);
        working_grade = QString::fromLatin1(r.grade);
        working_year = QString::number(r.year);
        province_code = QString::fromLatin1(r.province);
        print_grade_name = QString::fromLatin1(r.print_name);
        QStringList list;
        QString language = QStringLiteral("E");
        fill_promotion_reason_list(list, language);
        // Must stop the test when it fails, as the next line reads the first element and the list
        // could be empty.
        ASSERT_EQ(list.size(), copy_of(r.count));
        EXPECT_EQ(list[0], QString::fromLatin1(r.first_english));
    }
    // The grade, year and province of the last row still hold here. An empty language is filled in
    // from the user interface and handed back to the caller as "A", and the list follows it.
    ui_language_afrikaans = true;
    QStringList list;
    QString language;
    fill_promotion_reason_list(list, language);
    EXPECT_EQ(language, QStringLiteral("A"));
    EXPECT_EQ(list[0], QStringLiteral("HET NIE WISKUNDE NIE"));
    // Only a capital "A" selects Afrikaans. A lower-case one gives the English list, even while
    // the user interface is in Afrikaans.
    language = QStringLiteral("a");
    fill_promotion_reason_list(list, language);
    EXPECT_EQ(list[0], QStringLiteral("DOES NOT HAVE MATHS"));

    // The list still holds the reasons of the call before, so finding it empty shows that it is
    // cleared and not merely left unfilled.
    working_grade = QStringLiteral("5");
    fill_promotion_reason_list(list, language);
    EXPECT_TRUE(list.isEmpty()) << "a grade the school does not have";

    // Under this other program name the function leaves both arguments alone: the entry put in
    // beforehand survives and the empty language is not filled in.
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
    list = QStringList{QStringLiteral("kept")};
    language.clear();
    fill_promotion_reason_list(list, language);
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
    EXPECT_TRUE(language.isEmpty());
}

TEST(outcome_table, FilledFromTheMessagesAndComposed)
{
    reset_decision_state();
    promotion_messages = promotion_message_collection();
    for (int i = 1; i <= 7; ++i) {
        const QString code = u'P' + QString::number(i);
        promotion_messages.add(code, {code, {QStringLiteral("LONG AFRIKAANS TEXT OF OUTCOME ") + code, QStringLiteral("A") + code,
                                             QStringLiteral("LONG ENGLISH ") + code, QStringLiteral("E") + code}, i % 2 == 1});
    }
    // Messages go into the table from entry 2, in the order they were added, so outcome n belongs
    // to message n - 1: P1 is at 2 and P7 at 8. Entries 0 and 1 stay blank, as does 9 after the
    // last message. Long texts are cut to 25 characters, which ends "LONG AFRIKAANS TEXT OF
    // OUTCOME P1" after "OU".
    build_outcome_table();
    EXPECT_EQ(outcome_count, 7);
    EXPECT_TRUE(outcome_table[0].code.isEmpty());
    EXPECT_TRUE(outcome_table[1].code.isEmpty());
    EXPECT_EQ(outcome_table[2].code, QStringLiteral("P1"));
    EXPECT_EQ(outcome_table[8].code, QStringLiteral("P7"));
    EXPECT_TRUE(outcome_table[9].code.isEmpty());
    EXPECT_EQ(outcome_table[2].texts[0], QStringLiteral("LONG AFRIKAANS TEXT OF OU")) << "cut to 25";

    ui_language_afrikaans = false;
    // Outcome 3 is message P2. The result holds an empty first text, the long text, the short text
    // and the code. With the user interface in English the texts are English, although the
    // decision language is "A".
    working_set.decision_language = QStringLiteral("A");
    EXPECT_EQ(compose_promotion_result(3), (promotion_result{QString(), QStringLiteral("LONG ENGLISH P2"),
                                                             QStringLiteral("EP2"), QStringLiteral("P2")}));
    working_set.decision_language = QStringLiteral("X");
    EXPECT_EQ(compose_promotion_result(3)[2], QStringLiteral("EP2")) << "pair 2 kept";
    // The reason digit is added after a blank to the long text, and only while reason_digits_shown
    // is set. Turning the switch off hides the digit without clearing it.
    reason_digit = 3;
    reason_digits_shown = true;
    EXPECT_EQ(compose_promotion_result(3)[1], QStringLiteral("LONG ENGLISH P2 3"));
    reason_digits_shown = false;
    EXPECT_EQ(compose_promotion_result(3)[1], QStringLiteral("LONG ENGLISH P2"));
    // Outcome 0 has no message, so it composes to the empty result.
    EXPECT_EQ(compose_promotion_result(0), promotion_result{});

    // The user interface and the decision language are both Afrikaans here and only the learner's
    // language is "E", yet the English short text comes out. In the table from before 2014 outcome
    // 2 is P1 as well.
    ui_language_afrikaans = true;
    working_set_pre_2014.decision_language = QStringLiteral("A");
    working_set_pre_2014.decision_learner_language = QStringLiteral("E");
    build_outcome_table_pre_2014();
    EXPECT_EQ(compose_promotion_result_pre_2014(2)[2], QStringLiteral("EP1"));

    // Three more make ten messages, but entries 2 to 10 have room for nine. Q8 takes entry 9, Q9
    // takes entry 10, and Q10 is left over and reported in one dialog.
    for (int i = 8; i <= 10; ++i)
        promotion_messages.add(u'Q' + QString::number(i), {u'Q' + QString::number(i), {}, false});
    dialogs().clear();
    build_outcome_table();
    EXPECT_EQ(dialogs().texts().size(), 1) << "a tenth message has no entry";
    EXPECT_EQ(outcome_table[10].code, QStringLiteral("Q9"));
    reset_decision_state();
}

using combined_marks_test = marks_test;

namespace {

subject_record subject(const QString& code, int total)
{
    auto r = zeroed_record<subject_record>();
    r.pi3_v_ref.set(code);
    r.PI3_V_TOT = static_cast<std::int16_t>(total);
    return r;
}

} // namespace

TEST_F(combined_marks_test, ResultSubjectsTakeTheirComponentsMarks)
{
    write_records<subject_record>(QStringLiteral("pi3_random.txt"),
                                  {subject(QStringLiteral("X"), 50), subject(QStringLiteral("Y"), 50),
                                   subject(QStringLiteral("Z"), 100), subject(QStringLiteral("Z2"), 100),
                                   subject(QStringLiteral("Q"), 0)});
    auto marks = [](const QString& code, std::vector<const char*> slots) {
        // A zeroed record holds zero bytes in its text fields, whereas an unused field in the file
        // is made of blanks. The text members are therefore blanked before the given slots are
        // filled, counting from 1.
        auto r = zeroed_record<marks_record>();
        blank_members(r, &marks_record::PD_VAK_NR, &marks_record::PD_PNT, &marks_record::PD_P_S, &marks_record::PD_FE);
        r.PD_T_NR = 4711;
        r.PD_VAK_NR.set(code);
        for (std::size_t i = 0; i < slots.size(); ++i)
            r.PD_PNT[i + 1].set(QString::fromLatin1(slots[i]));
        return r;
    };
    // Slots: 1 plain, 2 both absent, 3 both zero, 4 absent and zero, 5 zero and 40, 6 nothing
    // with a typed 55, 7 nothing with a typed 0.
    write_records<marks_record>(QStringLiteral("pnt_dta_random.txt"),
                                {marks(QStringLiteral("X"), {"30", "a", "0", "a", "0", "", ""}),
                                 marks(QStringLiteral("Y"), {"45", "A", "0", "0", "40", "", ""}),
                                 marks(QStringLiteral("Z"), {"", "", "", "7", "", "55", "0"}),
                                 marks(QStringLiteral("Z2"), {"66", "", "", "", "", "", ""})});
    open_data_files(QStringLiteral("PI3"), grade_year_path);
    load_mark_index();
    subject_record_for(4711, true);
    auto& s = keys::VAKDTA.record;
    // Each pair links a component (VD_S_VAK) to the result subject it counts into (VD_S_SMT). X is
    // linked to Z first and then to Z2; it counts only into Z, so Z2 keeps its 66 and X appears
    // once in the list of components.
    s.VD_S_VAK[1].set(u"X");
    s.VD_S_SMT[1].set(u"Z");
    s.VD_S_VAK[2].set(u"Y");
    s.VD_S_SMT[2].set(u"Z");
    s.VD_S_VAK[3].set(u"X");
    s.VD_S_SMT[3].set(u"Z2");
    mark_rounding = false;
    // Makes record 2 the current one, so that the check further down can tell whether the update
    // restores it after moving through the file.
    keys::PNTDTA.read(2);

    update_combined_subject_marks();

    const auto z = record_at<marks_record>(QStringLiteral("pnt_dta_random.txt"), 3);
    // Slot 1 is 30 + 45 out of 50 + 50, so 75 out of 100. In slot 5 the zero is left out together
    // with its total: 40 out of 50 becomes 80, where counting it would give 40. Absent from both
    // gives "a", and zero in both gives "0.00". With one absent and one zero, or with no component
    // marks, a typed 7 or 55 stays, but a typed 0 is blanked.
    const char* expected[] = {"75.0 ", "a    ", "0.00 ", "7    ", "80.0 ", "55   ", "     "};
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(z.PD_PNT[static_cast<std::size_t>(i)].get(), QString::fromLatin1(expected[i - 1]));
    }
    EXPECT_EQ(record_at<marks_record>(QStringLiteral("pnt_dta_random.txt"), 4).PD_PNT[1].get(), QStringLiteral("66   "))
        << "a result subject that no component counts into keeps its typed mark";
    const auto& lists = combined_lists();
    EXPECT_EQ(lists.smt_vakke, (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
    EXPECT_EQ(lists.smt_res_vakke, (QStringList{QStringLiteral("Z"), QStringLiteral("Z2")}));
    EXPECT_EQ(keys::PNTDTA.current_record, 2) << "the remembered record is current again";

    // With rounding the same 75 is stored without its decimal, padded to the width of the field.
    mark_rounding = true;
    update_combined_subject_marks();
    EXPECT_EQ(record_at<marks_record>(QStringLiteral("pnt_dta_random.txt"), 3).PD_PNT[1].get(), QStringLiteral("75   "));
}

// A result subject worked out from components a repair blanked would store a mark that is none
// of the learner's, over what it held: the file stays as it is until the marks are confirmed.
TEST_F(combined_marks_test, ResultSubjectsOfMarksARepairTookAreNotWritten)
{
    // X at 30 out of 50 works out to 60 out of 100, while Z starts with a typed 61. The two
    // differ, so a result written too early would show in the file's bytes.
    write_records<subject_record>(QStringLiteral("pi3_random.txt"),
                                  {subject(QStringLiteral("X"), 50), subject(QStringLiteral("Z"), 100)});
    auto marks = [](const QString& code, const char* mark) {
        auto r = zeroed_record<marks_record>();
        blank_members(r, &marks_record::PD_VAK_NR, &marks_record::PD_PNT, &marks_record::PD_P_S, &marks_record::PD_FE);
        r.PD_T_NR = 4711;
        r.PD_VAK_NR.set(code);
        r.PD_PNT[1].set(QString::fromLatin1(mark));
        return r;
    };
    write_records<marks_record>(QStringLiteral("pnt_dta_random.txt"),
                                {marks(QStringLiteral("X"), "30"), marks(QStringLiteral("Z"), "61")});
    // The list of repaired marks holds one learner number per line. Having 4711 in it is enough to
    // keep the update from writing.
    ASSERT_TRUE(write_file(repaired_marks_path(grade_year_path), QByteArray("4711\r\n")));
    const QByteArray before = file_bytes(in_grade(QStringLiteral("pnt_dta_random.txt")));
    open_data_files(QStringLiteral("PI3"), grade_year_path);
    load_mark_index();
    subject_record_for(4711, true);
    keys::VAKDTA.record.VD_S_VAK[1].set(u"X");
    keys::VAKDTA.record.VD_S_SMT[1].set(u"Z");
    mark_rounding = false;

    update_combined_subject_marks();
    EXPECT_EQ(file_bytes(in_grade(QStringLiteral("pnt_dta_random.txt"))), before);

    // Confirming the marks lifts the block, and the same call now stores the result in record 2,
    // which is Z.
    ASSERT_TRUE(marks_confirmed(grade_year_path, 4711));
    update_combined_subject_marks();
    EXPECT_EQ(record_at<marks_record>(QStringLiteral("pnt_dta_random.txt"), 2).PD_PNT[1].get(), QStringLiteral("60.0 "));
}

// Another workstation rebuilds the marks file over and over (read under the file's hold, written
// anew with every record one place on or back, renamed over the old) while the results are
// worked out again and again, rounded and not by turns: every working out reaches the learner's
// own result record in the file as it then is. Before, a result whose record had moved was
// dropped with nothing said.
TEST_F(combined_marks_test, ResultsWorkedOutWhileAnotherWorkstationRebuildsTheFileReachTheirRecord)
{
    write_records<subject_record>(QStringLiteral("pi3_random.txt"),
                                  {subject(QStringLiteral("X"), 50), subject(QStringLiteral("Z"), 100)});
    // Takes the learner's number as well, because this file mixes several learners.
    auto marks = [](float learner, const QString& code, const char* mark) {
        auto r = zeroed_record<marks_record>();
        blank_members(r, &marks_record::PD_VAK_NR, &marks_record::PD_PNT, &marks_record::PD_P_S, &marks_record::PD_FE);
        r.PD_T_NR = learner;
        r.PD_VAK_NR.set(code);
        r.PD_PNT[1].set(QString::fromLatin1(mark));
        return r;
    };
    // The learner's result record sits among records of learners 4712 and 4713 whose marks 11, 12
    // and 13 are all different, so a result written to a wrong place would change one of them and
    // be noticed.
    write_records<marks_record>(QStringLiteral("pnt_dta_random.txt"),
                                {marks(4712, QStringLiteral("Z"), "11"), marks(4711, QStringLiteral("X"), "30"),
                                 marks(4712, QStringLiteral("X"), "12"), marks(4711, QStringLiteral("Z"), "61"),
                                 marks(4713, QStringLiteral("Z"), "13")});
    const QString path = in_grade(QStringLiteral("pnt_dta_random.txt"));
    const QString done = in_grade(QStringLiteral("working_done.txt"));
    open_data_files(QStringLiteral("PI3"), grade_year_path);
    load_mark_index();
    subject_record_for(4711, true);
    keys::VAKDTA.record.VD_S_VAK[1].set(u"X");
    keys::VAKDTA.record.VD_S_SMT[1].set(u"Z");
    constexpr qsizetype length = sizeof(marks_record);
    QTemporaryDir runtime;
    other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
        release_all_file_numbers();
        self.reached();
        int rebuilds = 0;
        // The time limit ends the rebuilding even if the file that signals the end never appears,
        // so a failure in the main loop cannot keep this one running for good.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!file_exists(done) && std::chrono::steady_clock::now() < until) {
            // Declared inside the loop, so each rebuild takes its own hold, and the file is read
            // only once the hold is in place.
            conversion_hold hold(path, hold_for::repair);
            ASSERT_TRUE(hold.hold_file());
            const auto bytes = read_file(path);
            ASSERT_TRUE(bytes && bytes->size() >= length);
            // Even rebuilds put a copy of the first record, with its first four bytes zeroed, in
            // front of all the others, which moves every record one place on. Odd rebuilds drop
            // the first record and move them back. The file so swings between five and six
            // records, and a position remembered from before a rebuild points to the wrong record.
            QByteArray freed = bytes->left(length);
            freed.replace(0, 4, QByteArray(4, '\0'));
            ASSERT_TRUE(write_file_replacing(path, rebuilds % 2 == 0 ? freed + *bytes : bytes->mid(length)));
            ++rebuilds;
            ::usleep(2000);
        }
        // Makes sure that rebuilding really went on during the workings out; without it the test
        // could pass with nothing happening at the same time.
        EXPECT_GT(rebuilds, 5) << "the rebuilds did not meet the working out";
    });
    ASSERT_TRUE(other.await_reached());
    other.go_on();
    constexpr int workings = 200;
    int missed = 0;
    for (int i = 0; i < workings; ++i) {
        // Switching the rounding each time makes the expected text alternate between "60   " and
        // "60.0 ". A result that was dropped leaves the text of the turn before and is counted as
        // missed; with a constant setting it would go unseen.
        mark_rounding = i % 2 == 0;
        update_combined_subject_marks();
        // The file as it is now: the other workstation's rebuilds keep every record's bytes.
        const QByteArray now = file_bytes(path);
        int results = 0;
        bool right = true;
        for (qsizetype at = 0; at + length <= now.size(); at += length) {
            const auto r = record_from_bytes<marks_record>(now.mid(at, length));
            const QString code = r.PD_VAK_NR.get().trimmed();
            // The learner's result must occur exactly once and carry the text of this turn. The
            // records of the other two learners must still have their own marks, so both a lost
            // result and one written over a neighbour count as a miss.
            if (r.PD_T_NR == 4711.0f && code == u"Z") {
                ++results;
                right = right && r.PD_PNT[1].get() == QLatin1String(mark_rounding ? "60   " : "60.0 ");
            } else if (r.PD_T_NR == 4712.0f || r.PD_T_NR == 4713.0f) {
                right = right && r.PD_PNT[1].get().trimmed() == (r.PD_T_NR == 4713.0f ? u"13" : code == u"Z" ? u"11" : u"12");
            }
        }
        missed += right && results == 1 ? 0 : 1;
        ::usleep(500);
    }
    // This file ends the other workstation's loop, so it has to be written before waiting for it
    // to finish; otherwise the wait would last until the time limit.
    ASSERT_TRUE(write_file(done, "done"));
    EXPECT_TRUE(other.finished());
    EXPECT_EQ(missed, 0) << missed << " of " << workings << " workings out did not reach the learner's result record";
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
}

} // namespace tavro::test
