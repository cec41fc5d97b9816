/*
 * Changes a learner's admission number and checks that the learner files, the table, the current
 * number and the log move together or not at all. The fixture fills ten learner files from one
 * table of cases, which also holds the numbers expected afterwards, so the tests compare whole
 * files byte by byte. change_admission_number does the full change with lock and table, while
 * renumber_learner_files leaves the table to its caller. The log stays open over several changes
 * and ends when its report has been printed.
 */
#include "tests/records/records_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/key_table.h"
#include "common/records/learner_admission_change.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDir>

#include <cstring>
#include <map>
#include <vector>

namespace tavro::test {

namespace {

// A learner file of the grade folder and the learner numbers of its records, in order.
struct learner_file_case {
    // Finds the file's record length and, after a change, its open file number.
    const char* key;
    const char* file;
    // Byte position of the number within a record; the four bytes of the float must fit before the
    // record's end.
    int number_offset;
    std::vector<float> numbers;
    std::vector<float> renumbered; // after 12345 became 54321
};

// Repeated numbers show which files change only the first match and which change them all. VAKDTA,
// KHDTA and PPLDEL keep 12345 in their second matching record; PNTDTA, OBEDTA, H_W and B_M change
// both. The 999 records belong to another learner and must stay.
const std::vector<learner_file_case> learner_files{
    {"VAKDTA", "vak_dta_random.txt", 0, {999, 12345, 12345}, {999, 54321, 12345}},
    {"PNTDTA", "pnt_dta_random.txt", 0, {12345, 999, 12345}, {54321, 999, 54321}},
    {"KHDTA", "k_h_dta_random.txt", 0, {12345, 12345}, {54321, 12345}},
    {"OBEDTA", "obe_dta_random.txt", 0, {12345, 12345}, {54321, 54321}},
    {"PPLDEL", "Ppl_del_random.txt", 60, {12345, 12345}, {54321, 12345}},
    {"PPLHST", "Ppl_hst_random.txt", 0, {999, 12345}, {999, 54321}},
    {"H_W", "hw_random.txt", 0, {12345, 12345, 999}, {54321, 54321, 999}},
    {"HW2", "hw2_random.txt", 0, {12345}, {54321}},
    {"B_M", "bm_random.txt", 0, {12345, 999, 12345}, {54321, 999, 54321}},
    {"S_B", "sb_random.txt", 0, {999, 12345}, {999, 54321}},
};

class AdmissionChange : public records_test {
protected:
    void SetUp() override
    {
        records_test::SetUp();
        m_saved_user = qgetenv("USER");
        // Locks are held in the name of USER, so the tests need a known one; TearDown puts the old
        // value back.
        qputenv("USER", "ANNA");
        // The history file is in its current layout already.
        write(in(grade_folder(), QStringLiteral("PH2014_random.txt")), QByteArray());
        for (const learner_file_case& f : learner_files)
            write(path_of(f), file_with(f, f.numbers));
        // The quotes in the name are there to show how the log writes them.
        write_learners({{{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA \"ANNIE\""}, {"PD_T_NR", 12345}}});
        open_learners();
        current_learner_number = 12345;
        // A closed log makes the first change of the test start a new one.
        admission_change_log_open = false;
        set_admission_change_printer(nullptr);
    }
    void TearDown() override
    {
        // A test's printer may refer to local variables of its body, which are gone by now, so it
        // must not stay installed.
        set_admission_change_printer(nullptr);
        qputenv("USER", m_saved_user);
        records_test::TearDown();
    }

    static QString path_of(const learner_file_case& f) { return in(grade_folder(), QLatin1String(f.file)); }
    // Each record is filled with its own letter, a for the first, b for the second, and the number
    // is then copied over four of its bytes. Comparing against such a file shows that no other
    // byte was touched and that the records kept their order.
    static QByteArray file_with(const learner_file_case& f, const std::vector<float>& numbers)
    {
        const int length = find_data_file_key(QString::fromLatin1(f.key))->record_length;
        QByteArray bytes;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            QByteArray record(length, static_cast<char>('a' + i));
            std::memcpy(record.data() + f.number_offset, &numbers[i], sizeof(float));
            bytes += record;
        }
        return bytes;
    }
    // Every learner file as it stands.
    static std::map<QString, QByteArray> learner_file_bytes()
    {
        // Taken before and after a change, two such maps are equal only if no learner file
        // changed.
        std::map<QString, QByteArray> files;
        for (const learner_file_case& f : learner_files)
            files[QLatin1String(f.file)] = file_bytes(path_of(f));
        return files;
    }
    QString table_number() const { return field_text(ppl_dta.recordset().field(QStringLiteral("PD_T_NR"))); }
    // The learner's lock is free when another user can take it.
    static bool lock_is_free(const QString& identification)
    {
        // Tries the lock as BEN and gives it back at once when it succeeds, so the check leaves no
        // lock behind. USER must be ANNA again before the test goes on.
        qputenv("USER", "BEN");
        const bool free = lock_record(QStringLiteral("LEARNER"), identification);
        if (free)
            unlock_record(QStringLiteral("LEARNER"), identification);
        qputenv("USER", "ANNA");
        return free;
    }
    static QString log_file()
    {
        return in(general_folder(), QStringLiteral("Toelatingsnommer_Verander.txt"));
    }

private:
    QByteArray m_saved_user;
};

TEST_F(AdmissionChange, EveryLearnerFileTableAndLogCarryTheNewNumber)
{
    EXPECT_TRUE(change_admission_number(ppl_dta, 54321));

    for (const learner_file_case& f : learner_files) {
        SCOPED_TRACE(f.file);
        EXPECT_EQ(file_bytes(path_of(f)), file_with(f, f.renumbered));
        // File number 0 means the key has no open file.
        EXPECT_EQ(data_file_by_key(QString::fromLatin1(f.key))->file_number, 0) << "closed afterwards";
    }
    EXPECT_EQ(table_number(), "54321");
    EXPECT_EQ(current_learner_number, 54321.0f);
    // A log line holds the grade folder, the name, the old and the new number. Double quotes
    // within the name become single ones, as they would otherwise end the quoted field.
    EXPECT_EQ(file_bytes(log_file()), "\"C:\\KORVANDIS\\ADMIN\\L1026\",\"SMIT, ANNA 'ANNIE'\",12345,54321\r\n");
    EXPECT_TRUE(admission_change_log_open);
    // The lock is named by grade and old number.
    EXPECT_TRUE(lock_is_free(QStringLiteral("10:12345")));
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(AdmissionChange, FailureHalfWayLeavesEveryFileAsBefore)
{
    struct failure_case {
        const char* label;
        // Given relative to the grade folder: from ADMIN\L1026 two steps up lead to KORVANDIS, and
        // from there down to the log in GENERAL\G2026.
        const char* blocked; // a folder in the place of this file
        const char* reported;
    };
    // The first case stops among the learner files. The second stops at the log, when files and
    // table already carry the new number and all must be taken back.
    const failure_case cases[] = {
        {"a learner file in the middle", "bm_random.txt", "bm_random.txt CANNOT BE OPENED"},
        {"the log after every file and the table", "..\\..\\GENERAL\\G2026\\Toelatingsnommer_Verander.txt",
         "Toelatingsnommer_Verander.txt CANNOT BE WRITTEN"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.label);
        dialogs().clear();
        const QString blocked = absolute_suite_path(in(grade_folder(), QLatin1String(c.blocked)));
        // A folder cannot be made while a file has its name; the log may not exist yet, hence the
        // check.
        if (file_exists(blocked)) {
            ASSERT_TRUE(delete_file(blocked));
        }
        ASSERT_TRUE(create_folder(blocked));
        // Read after the folder is in place, so the blocked file looks the same in both readings.
        const auto before = learner_file_bytes();

        EXPECT_FALSE(change_admission_number(ppl_dta, 54321));

        EXPECT_EQ(learner_file_bytes(), before);
        EXPECT_EQ(table_number(), "12345");
        EXPECT_EQ(current_learner_number, 12345.0f);
        EXPECT_TRUE(lock_is_free(QStringLiteral("10:12345")));
        // A folder in a file's place is named once, before the step it stopped.
        const QStringList texts = dialogs().texts();
        ASSERT_FALSE(texts.isEmpty());
        // Every message but the last is about the folder; the last is the outcome of the change
        // itself.
        EXPECT_EQ(texts.size() - 1, texts.filter(QStringLiteral("A FOLDER OF THAT NAME STANDS IN ITS PLACE")).size());
        const QString text = texts.last();
        EXPECT_TRUE(text.startsWith(QStringLiteral("ADMISSION NUMBER 12345 NOT CHANGED: ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.reported))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("EVERY FILE STILL CARRIES THE OLD NUMBER.")))
            << text.toStdString();
        // The folder must go so that the next case is stopped by its own obstacle. The first
        // case's learner file is not written again, so the second runs without it.
        ASSERT_TRUE(delete_folder(blocked));
    }
}

TEST_F(AdmissionChange, RuvavoRefusesTheChange)
{
    const auto before = learner_file_bytes();
    run_as(QStringLiteral("TAVRO-RUVAVO"));
    is_ruvavo_program = true;

    // Both ways in must refuse, as the second can be called without the first; the two calls give
    // the two messages counted below.
    EXPECT_FALSE(change_admission_number(ppl_dta, 54321));
    EXPECT_FALSE(renumber_learner_files(ppl_dta, 12345, 54321));

    EXPECT_EQ(learner_file_bytes(), before);
    EXPECT_FALSE(file_exists(log_file()));
    EXPECT_EQ(current_learner_number, 12345.0f);
    ASSERT_EQ(dialogs().calls().size(), 2u);
    EXPECT_EQ(dialogs().texts()[0],
              "TAVRO-RUVAVO DOES NOT WRITE THE LEARNER TABLE: ADMISSION NUMBERS CANNOT BE "
              "CHANGED HERE ...");
}

TEST_F(AdmissionChange, LockHeldByAnotherUserChangesNothing)
{
    // One process plays both users: BEN takes the lock, then ANNA tries the change.
    qputenv("USER", "BEN");
    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:12345")));
    qputenv("USER", "ANNA");
    const auto before = learner_file_bytes();

    EXPECT_FALSE(change_admission_number(ppl_dta, 54321));

    EXPECT_EQ(learner_file_bytes(), before);
    EXPECT_EQ(table_number(), "12345");
    EXPECT_FALSE(file_exists(log_file()));
    EXPECT_EQ(dialogs().calls().size(), 1u) << "the lock's own message";
}

TEST_F(AdmissionChange, NumberZeroIsLoggedAndChangesNoFile)
{
    // Zero goes into the table and the log, but the learner files keep the old number.
    const auto before = learner_file_bytes();
    EXPECT_TRUE(change_admission_number(ppl_dta, 0));
    EXPECT_EQ(learner_file_bytes(), before);
    EXPECT_EQ(table_number(), "0");
    EXPECT_EQ(file_bytes(log_file()), "\"C:\\KORVANDIS\\ADMIN\\L1026\",\"SMIT, ANNA 'ANNIE'\",12345,0\r\n");
}

TEST_F(AdmissionChange, RunIsLoggedAndPrintedOnce)
{
    // An earlier run's log is replaced by the first change of the next.
    write(log_file(), "\"old\",\"run\",1,2\r\n");
    // Only the first of the three changes below replaces the old log; the other two add their
    // lines to it.
    admission_change_log_open = false;
    ASSERT_TRUE(renumber_learner_files(ppl_dta, 12345, 54321));
    ASSERT_TRUE(renumber_learner_files(ppl_dta, 999, 0));
    // 16777217 is 2^24 + 1, the first whole number a single cannot hold. The files get 16777216,
    // while the log and the report keep the number as given.
    ASSERT_TRUE(renumber_learner_files(ppl_dta, 54321, 16777217));
    EXPECT_EQ(table_number(), "12345") << "the caller writes the table";
    EXPECT_EQ(file_bytes(in(grade_folder(), QStringLiteral("pnt_dta_random.txt"))),
              file_with(learner_files[1], {16777216, 999, 16777216}))
        << "numbers are stored as singles";

    // The report pads the folder name to 8 characters and the learner's name to 40, so the columns
    // line up.
    const QString learner =
        QStringLiteral("L1026   ") + QStringLiteral("SMIT, ANNA 'ANNIE'").leftJustified(40);
    const QStringList expected{
        learner + QStringLiteral(" OLD NO = 12345      NEW NO 54321"),
        learner + QStringLiteral(" OLD NO = 999       INACTIVE (REMOVED)"),
        learner + QStringLiteral(" OLD NO = 54321      NEW NO 16777217"),
    };
    EXPECT_EQ(admission_change_report_lines(), expected);

    // Without the print framework, or with the printer choice cancelled, the log stays open.
    print_admission_number_changes();
    // An open log means the changes still wait to be printed.
    EXPECT_TRUE(admission_change_log_open);
    QStringList printed;
    QString heading;
    // The printer reads this by reference, so changing it later changes the answer: false stands
    // for a cancelled choice, true for a printed report.
    bool choose = false;
    set_admission_change_printer([&](const QString& h, const QStringList& lines) {
        heading = h;
        printed = lines;
        return choose;
    });
    print_admission_number_changes();
    EXPECT_TRUE(admission_change_log_open);

    choose = true;
    print_admission_number_changes();
    // A successful print ends the run, so the next change would begin a new log.
    EXPECT_FALSE(admission_change_log_open);
    EXPECT_EQ(heading, "LEARNERS WITH NEW ADMISSION NUMBERS");
    EXPECT_EQ(printed, expected);

    // Emptied so that lines from a further call of the printer would show.
    printed.clear();
    print_admission_number_changes();
    EXPECT_TRUE(printed.isEmpty()) << "nothing to print once the run has ended";
}

} // namespace

} // namespace tavro::test
