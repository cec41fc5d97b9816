/*
 * Tests the load of a grade's learners: the corrections it stores in the learner table, the lists
 * and totals it builds, and the new numbers it gives to learners whose admission number is too
 * long. A test writes the learner table and, where needed, the counter, hostel and marks files,
 * runs the load or the renumbering alone, and reads the files back. The data control and the open
 * data files are shared state, so they are closed before a new table takes the old one's place.
 * The last tests run a second workstation and use meeting points to fix the order of their steps.
 */
#include "tests/learner_admin/learner_admin_test.h"

#include "common/records/hostel_record.h"
#include "common/datafiles/random_file.h"
#include "common/marks/marks_record.h"
#include "common/marks/subject_files.h"
#include "common/datafiles/open_table.h"
#include "common/records/learner_admission_change.h"
#include "common/records/learner_row_check.h"
#include "common/services/field_helpers.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "common/services/record_locks.h"
#include "common/records/learner_lock.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_admin/learner_record_checks.h"
#include "tests/support/other_workstation.h"

#include <QSet>
#include <QTemporaryDir>

#include <cstring>

namespace tavro::test {

namespace {

// A learner with nothing to correct.
learner_row clean_learner(double number = 1001)
{
    // Blank values here would bring corrections of their own: an empty population group becomes
    // B6, and an empty examination number is filled in for province WC. A case therefore changes
    // just the fields it is about.
    return {{"PD_VAN", "Botha"},   {"PD_NAME", "ANNA MARIE"}, {"PD_T_NR", number},    {"PD_TAAL", "E"},
            {"PX_PRF_LNG", "E"},   {"PD_GESLAG", "F"},        {"PD_G_DATUM", "2008/05/12"},
            {"PD_KLAS", "10A"},    {"PD_JRE_ST", 1.0},        {"PX_RAS_1", "B6"},   {"PX_PROV", "GP"},
            {"PD_RIGTING", "E"},   {"PX_EKS_NR", "X1"}};
}

// Replaces fields by name in its own copy of the row. A field the row does not have yet, such as
// PX_LSN, is added.
learner_row with(learner_row row, const learner_row& changes)
{
    for (const auto& [field, v] : changes)
        row[field] = v;
    return row;
}

// Lays the records end to end as the hostel file holds them, so record n starts at byte (n - 1) *
// 122, where hostel_number() reads it.
QByteArray hostel_file_of(const std::vector<std::pair<float, const char*>>& records)
{
    QByteArray bytes;
    for (const auto& [number, hostel] : records) {
        hostel_record r = zeroed_record<hostel_record>();
        r.KH_T_NR = number;
        r.KH_KOSHUIS.set(QString::fromLatin1(hostel));
        r.KH_KAMER.set(QStringLiteral("12"));
        r.KH_WASGOED.set(QString());
        r.KH_MEMO.set(QString());
        bytes += record_bytes(r);
    }
    return bytes;
}

} // namespace

class GradeLearnerList : public learner_admin_test {};

TEST_F(GradeLearnerList, CorrectsEachRecordAsItLoads)
{
    // The changes are applied to a clean learner, and the expected fields are read from the table
    // after the load. Cases that leave out the last members are listed, in English and in province
    // GP.
    struct correction_case {
        const char* label;
        learner_row changes;
        std::vector<std::pair<const char*, QString>> expected;
        bool listed = true;
        bool afrikaans = false;
        const char* province = "GP";
    };
    // Made with the same conversion that field_of() uses, so the expected text does not depend on
    // how a false value is spelled.
    const QString no = field_text(value(false));
    // Several corrections depend on more than one value. V turns into F in English and stays V in
    // Afrikaans; stream O turns into P for B1 with E12, while Z stays; 4 years become 2, while 3
    // stay 3. A blank birth date gets the fixed day of the fixture. In province WC the birth date
    // 2008/05/12 gives 080512, followed by A and B, the first letters of ANNA and Botha.
    const std::vector<correction_case> cases{
        {"small surname letter", {{"PD_VAN", "van Wyk"}}, {{"PD_AKTIEF", "*"}}, false},
        {"marked for deletion", {{"PD_AKTIEF", "P"}}, {{"PD_AKTIEF", "*"}}},
        {"blank language, English", {{"PD_TAAL", ""}, {"PX_PRF_LNG", ""}, {"PD_GESLAG", "V"}},
         {{"PD_TAAL", "E"}, {"PX_PRF_LNG", "E"}, {"PD_GESLAG", "F"}}},
        {"blank language, Afrikaans", {{"PD_TAAL", ""}, {"PX_PRF_LNG", ""}, {"PD_GESLAG", "V"}},
         {{"PD_TAAL", "A"}, {"PX_PRF_LNG", "A"}, {"PD_GESLAG", "V"}}, true, true},
        {"class with a slash", {{"PD_KLAS", "10/A"}}, {{"PD_KLAS", "10A"}}},
        {"years blank", {{"PD_JRE_ST", value()}}, {{"PD_JRE_ST", "1"}}},
        {"years 4", {{"PD_JRE_ST", 4.0}}, {{"PD_JRE_ST", "2"}}},
        {"years 3", {{"PD_JRE_ST", 3.0}}, {{"PD_JRE_ST", "3"}}},
        {"population blank", {{"PX_RAS_1", ""}}, {{"PX_RAS_1", "B6"}}},
        {"B1 E12 O", {{"PX_RAS_1", "B1"}, {"PX_RAS_2", "E12"}, {"PD_RIGTING", "O"}}, {{"PD_RIGTING", "P"}}},
        {"B1 E12 Z", {{"PX_RAS_1", "B1"}, {"PX_RAS_2", "E12"}, {"PD_RIGTING", "Z"}}, {{"PD_RIGTING", "Z"}}},
        {"province NK", {{"PX_PROV", "NK"}}, {{"PX_PROV", "NC"}}},
        {"birth date blank", {{"PD_G_DATUM", value()}}, {{"PD_G_DATUM", "2026/03/02"}}},
        {"LSEN without additional data", {{"PX_LSN", true}}, {{"PX_LSN", no}}},
        {"Western Cape examination number", {{"PX_EKS_NR", ""}, {"PX_LSN", true}},
         {{"PX_EKS_NR", "080512AB"}, {"PX_LSN", field_text(value(true))}}, true, false, "WC"},
        {"examination number elsewhere", {{"PX_EKS_NR", ""}}, {{"PX_EKS_NR", ""}}},
    };
    for (const correction_case& c : cases) {
        SCOPED_TRACE(c.label);
        // load() opens the table only when the data control has none, so without this it would go
        // on with the table of the case before.
        ppl_dta.close_database();
        ui_language_afrikaans = c.afrikaans;
        province_code = QLatin1String(c.province);
        write_learners({with(clean_learner(), c.changes)});

        const grade_learner_list list = load();

        EXPECT_EQ(list.rows.size(), c.listed ? 1u : 0u);
        // The file is checked even when the learner is not listed: a surname in small letters
        // keeps the learner off the list, yet the inactive mark is stored.
        for (const auto& [field, text] : c.expected)
            EXPECT_EQ(field_of(1, field), text) << field;
    }
}

TEST_F(GradeLearnerList, RowWithNothingToCorrectKeepsItsBytes)
{
    // The second row needs a correction, so the file is certain to be written. Without it,
    // unchanged bytes could simply mean that the load stored nothing.
    write_learners({clean_learner(), with(clean_learner(1002), {{"PD_KLAS", "10/B"}})});
    const QByteArray before = file_bytes(learner_table());
    load();
    const QByteArray after = file_bytes(learner_table());
    ASSERT_EQ(after.size(), before.size());
    // The first row stays byte for byte; the second row's class changed. Header and record
    // lengths stand at bytes 8 and 10 of a dBASE table.
    const int header = static_cast<unsigned char>(before[8]) | static_cast<unsigned char>(before[9]) << 8;
    // Two bytes, the low one first: 65 and 3 give 65 + 3 * 256 = 833. The casts keep a byte above
    // 127 from counting as negative.
    const int length = static_cast<unsigned char>(before[10]) | static_cast<unsigned char>(before[11]) << 8;
    EXPECT_EQ(after.mid(header, length), before.mid(header, length));
    EXPECT_NE(after.mid(header + length, length), before.mid(header + length, length));
}

TEST_F(GradeLearnerList, ListsCountsAndTotals)
{
    // Row 2 is left out because of its surname, so three of the four rows are listed, at positions
    // 1, 3 and 4. Row 4 repeats the number of row 1 as an inactive learner.
    write_learners({with(clean_learner(1001), {{"PD_GESLAG", "M"}, {"PD_KLAS", "10/A"}}),
                    with(clean_learner(1002), {{"PD_VAN", "van Wyk"}}),
                    with(clean_learner(1003), {{"PD_GESLAG", "V"}}),
                    with(clean_learner(1001), {{"PD_GESLAG", "M"}, {"PD_AKTIEF", "*"}})});

    // The first pass stores the corrections and the second reads the corrected table. Lists and
    // totals must come out the same both times, so nothing may be added to what the earlier load
    // left.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const grade_learner_list list = load();
        ASSERT_EQ(list.rows.size(), 3u);
        EXPECT_EQ(list.rows[0].position, 1);
        EXPECT_EQ(list.rows[1].position, 3);
        EXPECT_EQ(list.rows[2].position, 4);
        EXPECT_TRUE(list.rows[2].inactive);
        EXPECT_EQ(list.rows[0].class_code, pass == 1 ? "10/A" : "10A") << "shown as read";
        EXPECT_EQ(list.rows[0].names, "Botha, Anna Marie");
        EXPECT_EQ(list.aktief_teller, 2);
        EXPECT_EQ(list.onaktief_teller, 1);
        EXPECT_EQ(list.totaal_teller, 3);
        // Three groups of active, inactive and total: 1 + 1 = 2 for the M learners, 1 + 0 = 1 for
        // the learner changed from V to F, and 2 + 1 = 3 for both together.
        const std::array<int, 9> totals{1, 1, 2, 1, 0, 1, 2, 1, 3};
        EXPECT_EQ(list.tv_data, totals);
        // The repeated 1001 has one entry here, and the data beside a number is its record counted
        // from 0, so 1003 in row 3 has 2. The record list below keeps both entries of 1001 and
        // numbers the listed rows from 1.
        EXPECT_EQ(public_arrays.ppl_tnr_lys, QStringList({"1001", "1003"}));
        EXPECT_EQ(public_arrays.ppl_tnr_data, QList<int>({0, 2}));
        EXPECT_EQ(lists.ppl_rec_lys.items(), QStringList({"1001", "1003", "1001"}));
        EXPECT_EQ(lists.ppl_rec_lys.item_data(), QList<int>({1, 2, 3}));
        // The class is counted without its slash even in the first pass, where the list still
        // shows 10/A.
        EXPECT_EQ(lists.klas_lys.count_of(QStringLiteral("10A")), 3);
        EXPECT_EQ(current_learner_number, 0.0f);
    }
    EXPECT_EQ(field_of(2, "PD_AKTIEF"), "*");

    active_learners_only = true;
    // Leaves out the inactive row 4, so the total falls from 3 to 2 and the inactive count in the
    // last group becomes 0.
    const grade_learner_list active = load();
    EXPECT_EQ(active.rows.size(), 2u);
    EXPECT_EQ(active.onaktief_teller, 0);
    EXPECT_EQ(active.totaal_teller, 2);
    EXPECT_EQ(active.tv_data[7], 0);
    EXPECT_EQ(active.tv_data[8], 2);
}

TEST_F(GradeLearnerList, EmptyTableListsNothingAndLeavesTheClassFile)
{
    write_learners({});
    const grade_learner_list list = load();
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ(list.aktief_teller, 0);
    EXPECT_EQ(list.onaktief_teller, 0);
    // With no learners the total has no value at all, which is not the same as 0; code that reads
    // it has to check first.
    EXPECT_FALSE(list.totaal_teller.has_value());
    EXPECT_FALSE(file_exists(class_file()));
}

// Tests on learners with the number 10000000, the first that is too long; 9999999 is still kept. A
// test sets the counter with set_counter() before it writes its files and loads.
class LongAdmissionNumbers : public learner_admin_test {
protected:
    void SetUp() override
    {
        learner_admin_test::SetUp();
        // The host's user name follows USER, so this workstation has a known name that differs
        // from BEN and CARL in the tests with two workstations.
        qputenv("USER", "ANNA");
        admission_change_log_open = false;
    }
    static QString counter_file() { return admission_counter_file(); }
    // Sets the counter file and the values in memory together, as they stand after the counter is
    // loaded; -1 switches numbering off. The whole-number conversion matters, since
    // QString::number would turn the double 10000000 into 1e+07.
    void set_counter(double n)
    {
        write(counter_file(), (QString::number(static_cast<qint64>(n)) + QStringLiteral("\r\n")).toLatin1());
        next_admission_number = n;
        auto_admission_numbers = n != -1;
    }
    // Reads the number from the first four bytes of record n, counted from 1, so record 2 starts
    // at byte 122. The file has to hold that record. The bytes are copied because a float at such
    // an offset need not be aligned.
    static float hostel_number(int n)
    {
        float number = 0;
        std::memcpy(&number, file_bytes(hostel_file()).constData() + (n - 1) * 122, sizeof number);
        return number;
    }
};

TEST_F(LongAdmissionNumbers, RenumberedFromTheCounterWithTheirFiles)
{
    struct renumber_case {
        const char* label;
        double counter;
        const char* given;
        const char* stored;
    };
    // The learner gets the counter's number and the file then holds the next one. 10000000 is
    // itself too long to give out, so numbering starts again from the year: 2026 and 01 make
    // 202601, and 202602 is stored.
    const renumber_case cases[] = {
        {"counter at the longest number", 9999999, "9999999", "10000000\r\n"},
        {"counter past it restarts at the year", 10000000, "202601", "202602\r\n"},
    };
    for (const renumber_case& c : cases) {
        SCOPED_TRACE(c.label);
        // The files are about to be replaced, so nothing of the previous case may remain open.
        close_data_file(std::int16_t(close_all_files));
        ppl_dta.close_database();
        set_counter(c.counter);
        write(hostel_file(), hostel_file_of({{10000000.0f, "OAKS"}}));
        write_learners({clean_learner(9999999), with(clean_learner(10000000), {{"PD_KOSHUIS", "OAKS"}})});

        const grade_learner_list list = load();

        ASSERT_EQ(list.rows.size(), 2u);
        EXPECT_EQ(field_of(1, "PD_T_NR"), "9999999");
        EXPECT_EQ(field_of(2, "PD_T_NR"), QLatin1String(c.given));
        EXPECT_EQ(list.rows[1].admission, QLatin1String(c.given));
        EXPECT_EQ(file_bytes(counter_file()), QByteArray(c.stored));
        // The size of a single record: the number is changed in place and no record is added.
        EXPECT_EQ(file_bytes(hostel_file()).size(), 122) << "no second hostel record";
        EXPECT_EQ(hostel_number(1), QString::fromLatin1(c.given).toFloat());
        EXPECT_TRUE(dialogs().calls().empty());
        dialogs().clear();
    }
}

TEST_F(LongAdmissionNumbers, ARenumberedLearnersMarksAreFoundUnderTheNewNumber)
{
    const QString marks_file = in(grade_folder(), QStringLiteral("pnt_dta_random.txt"));
    auto english = zeroed_record<marks_record>();
    english.PD_T_NR = 10000000.0f;
    english.PD_VAK_NR.set(QStringLiteral("ENG"));
    // The raw bytes of the record are the file's contents, and the admission number is the first
    // of them, which is why the check at the end copies from the start of the file.
    const QByteArray one_record(reinterpret_cast<const char*>(&english), sizeof english);
    close_data_file(std::int16_t(close_all_files));
    ppl_dta.close_database();
    set_counter(10000000);
    write(marks_file, one_record);
    write_learners({clean_learner(10000000)});
    // The index is read while the marks still stand under the old number, so the lookup after the
    // load tests that the index follows the renumbering as well as the file.
    load_mark_index();

    load();

    ASSERT_EQ(field_of(1, "PD_T_NR"), "202601");
    EXPECT_TRUE(mark_record_for(QStringLiteral("202601:ENG"), true));
    EXPECT_EQ(file_bytes(marks_file).size(), one_record.size()) << "no second English record";
    float stored = 0;
    std::memcpy(&stored, file_bytes(marks_file).constData(), sizeof stored);
    EXPECT_EQ(stored, 202601.0f);
}

TEST_F(LongAdmissionNumbers, RefusedOrFailedChangeKeepsTheOldNumber)
{
    struct keep_case {
        const char* label;
        const char* program;
        double counter;
        const char* stored; // the counter file afterwards
        bool message;
    };
    // In the first case the counter moves to 501 although the learner keeps the old number: the
    // number was taken before the failing step and is not given back. In the other two no number
    // is taken and the counter stays as it was.
    const keep_case cases[] = {
        {"a learner file cannot be written", "TAVRO-ADMIN", 500, "501\r\n", true},
        {"TAVRO-RUVAVO", "TAVRO-RUVAVO", 500, "500\r\n", false},
        {"numbering off", "TAVRO-ADMIN", -1, "-1\r\n", false},
    };
    // A folder with the name of the removed-learner file makes that file impossible to write, even
    // for a user whom file permissions would not stop.
    const QString blocked = absolute_suite_path(in(grade_folder(), QStringLiteral("Ppl_del_random.txt")));
    for (const keep_case& c : cases) {
        SCOPED_TRACE(c.label);
        dialogs().clear();
        close_data_file(std::int16_t(close_all_files));
        ppl_dta.close_database();
        run_as(QLatin1String(c.program));
        is_ruvavo_program = QLatin1String(c.program) == u"TAVRO-RUVAVO";
        if (c.message) {
            ASSERT_TRUE(create_folder(blocked));
        }
        set_counter(c.counter);
        write(hostel_file(), hostel_file_of({{10000000.0f, "OAKS"}}));
        write_learners({with(clean_learner(10000000), {{"PD_KOSHUIS", "OAKS"}})});

        const grade_learner_list list = load();

        ASSERT_EQ(list.rows.size(), 1u);
        EXPECT_EQ(field_of(1, "PD_T_NR"), "10000000");
        // The hostel record has to keep the old number too, or it would no longer belong to the
        // learner in the table.
        EXPECT_EQ(hostel_number(1), 10000000.0f);
        EXPECT_EQ(file_bytes(counter_file()), QByteArray(c.stored));
        // The folder in the file's place is named first, then the step it stopped.
        EXPECT_EQ(dialogs().calls().size(), c.message ? 2u : 0u);
        if (c.message) {
            EXPECT_TRUE(dialogs().texts()[0].endsWith(u"CANNOT BE READ: A FOLDER OF THAT NAME STANDS IN ITS PLACE."))
                << dialogs().texts()[0].toStdString();
            // The next cases need the name free again, as their expected results have no message.
            ASSERT_TRUE(delete_folder(blocked));
        }
    }
    is_ruvavo_program = false;
}

// Another workstation switches numbering off after this one loaded the counter at 500: the walk
// gives no number, neither to a new learner nor for a long one, and the counter stays off.
TEST_F(LongAdmissionNumbers, NumberingSwitchedOffAfterTheLoadGivesNoNumber)
{
    close_data_file(std::int16_t(close_all_files));
    ppl_dta.close_database();
    set_counter(500);
    // Changes the file alone. In memory the counter remains 500 with numbering on, which is the
    // outdated view this test is about.
    write(counter_file(), "-1\r\n");
    write(hostel_file(), hostel_file_of({{10000000.0f, "OAKS"}}));
    // The row with -1 is the new learner, who would be given a number if numbering were on.
    write_learners({with(clean_learner(10000000), {{"PD_KOSHUIS", "OAKS"}}), clean_learner(-1)});

    load();

    EXPECT_EQ(field_of(1, "PD_T_NR"), "10000000");
    EXPECT_EQ(hostel_number(1), 10000000.0f);
    EXPECT_EQ(field_of(2, "PD_T_NR"), "-1");
    EXPECT_EQ(file_bytes(counter_file()), QByteArray("-1\r\n"));
    EXPECT_FALSE(auto_admission_numbers);
    EXPECT_TRUE(dialogs().calls().empty());
}

// Both workstations read the long-numbered learner's row before either renumbers it: the second
// to take the learner's lock finds the row renumbered already and follows that number.
TEST_F(LongAdmissionNumbers, TwoWorkstationsRenumberingOneLearnerLeaveItOneNumber)
{
    constexpr int rounds = 12;
    constexpr float long_number = 10000000.0f;
    const QString marks_file = in(grade_folder(), QStringLiteral("pnt_dta_random.txt"));
    auto english = zeroed_record<marks_record>();
    english.PD_T_NR = long_number;
    english.PD_VAK_NR.set(QStringLiteral("ENG"));
    const QByteArray marks_bytes(reinterpret_cast<const char*>(&english), sizeof english);
    const auto marks_number = [&] {
        float number = 0;
        std::memcpy(&number, file_bytes(marks_file).constData(), sizeof number);
        return number;
    };
    close_data_file(std::int16_t(close_all_files));
    ppl_dta.close_database();
    set_counter(500);
    // The grade as a network drive gives it: a learner table on drive C: opens exclusively.
    map_drive(QStringLiteral("N:"), QStringLiteral("."));
    grade_year_path = QStringLiteral("N:\\KORVANDIS\\ADMIN\\L1026");
    // Reads the row as the grade's walk does, and renumbers once let go.
    const auto read_then_renumber = [this](const std::function<void()>& let_go) {
        // Opens the table without going through load(), so the test can stop between reading the
        // number and changing it.
        ASSERT_TRUE(open_table_on_data_control(grade_year_path, ppl_dta, false));
        ppl_dta.recordset().move_first();
        // The renumbering takes the old number from this global, so it has to hold what was read
        // from the row before let_go() gives the other workstation its chance.
        current_learner_number = static_cast<float>(to_number(ppl_dta.recordset().field(u"PD_T_NR")));
        let_go();
        renumber_long_admission_number(ppl_dta, lists);
        // Everything is closed at the end of a turn, because the next round writes the learner
        // table anew and opens it exclusively.
        close_data_file(std::int16_t(close_all_files));
        ppl_dta.close_database();
        // A refused lock is all either workstation may be told.
        for (const QString& text : dialogs().texts())
            EXPECT_TRUE(text.contains(u"IS CURRENTLY IN USE")) << text.toStdString();
        dialogs().clear();
    };
    QTemporaryDir runtime;
    // The other workstation stops three times a round: before it opens anything, after it has read
    // the row, and when its renumbering is done. The main loop waits for these stops in the same
    // order and lets it go on after each; a missing or extra one would put the two out of step.
    other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
        for (int round = 0; round < rounds; ++round) {
            self.reached();
            read_then_renumber([&] { self.reached(); });
            self.reached();
        }
    });
    QSet<float> given;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(other.await_reached());
        // The files are replaced while the other waits at its first stop with its own files
        // closed.
        write(hostel_file(), hostel_file_of({{long_number, "OAKS"}}));
        write(marks_file, marks_bytes);
        write_learners({with(clean_learner(long_number), {{"PD_KOSHUIS", "OAKS"}})});
        other.go_on();
        // Even rounds: the other renumbers wholly in between; odd ones: both at once.
        const bool in_turn = round % 2 == 0;
        // This side has read the long number by now and waits until the other has read it too. In
        // an even round it also waits for the other's last stop, so it meets a row that is already
        // renumbered; in an odd round both start renumbering together.
        read_then_renumber([&] {
            ASSERT_TRUE(other.await_reached());
            other.go_on();
            if (in_turn)
                ASSERT_TRUE(other.await_reached());
        });
        // In an odd round the other may still be working, so its last stop is awaited before the
        // files are checked.
        if (!in_turn)
            ASSERT_TRUE(other.await_reached());
        // Whichever workstation came first, the table, the hostel file and the marks file have to
        // agree on one new number.
        const float number = field_of(1, "PD_T_NR").toFloat();
        EXPECT_NE(number, long_number);
        EXPECT_EQ(hostel_number(1), number);
        EXPECT_EQ(marks_number(), number);
        // The counter rises from round to round, so a number seen before would mean it was given
        // out twice.
        EXPECT_FALSE(given.contains(number)) << number;
        given.insert(number);
        // One number taken a round, the counter past it.
        EXPECT_EQ(file_bytes(counter_file()), QByteArray::number(501 + round) + "\r\n");
        // Releases the other from its last stop, so it can begin the next round or finish.
        other.go_on();
    }
    EXPECT_TRUE(other.finished());
}

// A workstation that finds the learner renumbered by another follows the new number only under
// the learner's lock of that number: a third still changing the learner under it keeps it out,
// and the walk's next turn follows the number that third one left.
TEST_F(LongAdmissionNumbers, FollowingARenumberingWaitsForTheLearnerUnderItsNewNumber)
{
    constexpr float long_number = 10000000.0f;
    close_data_file(std::int16_t(close_all_files));
    ppl_dta.close_database();
    // Neither 500 nor 777, so a number wrongly taken from the counter could not pass for one that
    // was followed.
    set_counter(600);
    map_drive(QStringLiteral("N:"), QStringLiteral("."));
    grade_year_path = QStringLiteral("N:\\KORVANDIS\\ADMIN\\L1026");
    // Another workstation has renumbered the long number to 500 since this one's walk read it.
    write(hostel_file(), hostel_file_of({{500.0f, "OAKS"}}));
    write_learners({with(clean_learner(500), {{"PD_KOSHUIS", "OAKS"}})});
    // Puts the long number into the global by hand although the row already holds another, which
    // is how things stand for a walk that read the row before it was renumbered.
    const auto follow = [this] {
        ASSERT_TRUE(open_table_on_data_control(grade_year_path, ppl_dta, false));
        ppl_dta.recordset().move_first();
        current_learner_number = long_number;
        renumber_long_admission_number(ppl_dta, lists);
        close_data_file(std::int16_t(close_all_files));
        ppl_dta.close_database();
    };
    QTemporaryDir runtime;
    other_workstation third("CARL", runtime.path(), [&](other_workstation& self) {
        // Holds the learner under 500 while it renumbers it to 777.
        current_learner_number = 500;
        ASSERT_TRUE(lock_record(learner_lock_type(), learner_lock_identification()));
        // Stops here with the lock held, so the first follow() below runs against a learner in
        // use.
        self.reached();
        write(hostel_file(), hostel_file_of({{777.0f, "OAKS"}}));
        write_learners({with(clean_learner(777), {{"PD_KOSHUIS", "OAKS"}})});
        unlock_record(learner_lock_type(), learner_lock_identification());
    });
    ASSERT_TRUE(third.await_reached());
    // The lock on 500 is refused, so the number in memory stays the long one and the user gets one
    // message.
    follow();
    EXPECT_EQ(current_learner_number, long_number) << "followed while another held the learner";
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().front().contains(u"IS CURRENTLY IN USE")) << dialogs().texts().front().toStdString();
    dialogs().clear();
    EXPECT_TRUE(third.finished());

    // The lock is free and the row now holds 777, so this turn has to take the number from the row
    // as it stands and not the 500 it met before.
    follow();
    EXPECT_EQ(current_learner_number, 777.0f);
    EXPECT_EQ(field_of(1, "PD_T_NR"), "777");
    EXPECT_EQ(hostel_number(1), 777.0f);
    EXPECT_EQ(file_bytes(counter_file()), "600\r\n") << "a follow takes no counter number";
    EXPECT_TRUE(dialogs().calls().empty());
}

} // namespace tavro::test
