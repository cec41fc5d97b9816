/*
 * These tests cover the lookups that turn a learner number into a record position, for the learner
 * table, the additional data file and the history file. The usual path is to write a small file
 * into the grade folder, build the index from it, ask for learners by number, and then reread the
 * raw bytes to see what the lookup changed on disk. An index has to be built before it can answer.
 * Results also arrive through shared globals: the record buffers and counts in `keys::PPLADD` and
 * `keys::PPLHST`, and `years_in_phase`.
 */
#include "common/records/additional_data.h"
#include "common/records/learner_history.h"
#include "common/records/learner_index.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/records/learner_state.h"
#include "common/services/audit_trail.h"
#include "common/services/globals.h"
#include "platform/file_io.h"
#include "platform/packed_member.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/records/records_test.h"

namespace tavro::test {

namespace {

using LearnerIndex = records_test;

TEST_F(LearnerIndex, KeysTheFirstRowOfEachNumber)
{
    write_learners({
        {{"PD_VAN", "A"}, {"PD_T_NR", 1001}},
        {{"PD_VAN", "B"}, {"PD_T_NR", 0}},
        {{"PD_VAN", "C"}, {"PD_T_NR", -7}},
        {{"PD_VAN", "D"}, {"PD_T_NR", 1001}},
        {{"PD_VAN", "E"}, {"PD_T_NR", 1002}, {"PD_AKTIEF", "*"}},
        {{"PD_VAN", "F"}, {"PD_T_NR", 12345678}},
        {{"PD_VAN", "G"}, {"PD_T_NR", 12345679}},
    });
    EXPECT_EQ(learner_index_of(value(1001)), -1) << "nothing before the first build";

    index_active_learners(ppl_dta, false);
    // Seven rows give three keys: 1001 at position 0, 1002 at 4 and 1.234568E+07 at 5. Positions
    // count from 0 in table order. Numbers 0 and -7 get no key, row D repeats A's number and loses
    // to it, and 12345678 and 12345679 shorten to the same key text, so G's number finds F's row.
    EXPECT_EQ(learner_index().size(), 3);
    const struct {
        value key;
        std::int16_t position;
    } cases[] = {
        {value(1001), 0}, {value("1001"), 0},   {value(1002), 4},     {value(0), -1},
        {value(-7), -1},  {value(12345678), 5}, {value(12345679), 5}, {value("1.234568E+07"), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.text_or_empty().toStdString());
        EXPECT_EQ(learner_index_of(c.key), c.position);
    }
    EXPECT_EQ(current_learner_number, 0) << "the walk leaves the current learner as it found it";
    // The build may not leave the table open behind it.
    EXPECT_FALSE(ppl_dta.has_database());
    EXPECT_TRUE(ppl_dta.record_source().isEmpty());

    // With true, rows marked `*` in PD_AKTIEF are left out. 1002 answered 4 after the first build
    // and must answer -1 now, so a build replaces the old entries and does not add to them.
    index_active_learners(ppl_dta, true);
    EXPECT_EQ(learner_index_of(value(1002)), -1);
    EXPECT_EQ(learner_index_of(value(1001)), 0);
}

TEST_F(LearnerIndex, NothingWhileTheOlderTablesAreNotCombined)
{
    index_active_learners(ppl_dta, false);
    EXPECT_TRUE(learner_index().isEmpty());
    EXPECT_FALSE(file_exists(learner_table())) << "a folder without the table is not touched";

    write_learners({{{"PD_VAN", "A"}, {"PD_T_NR", 1001}}});
    // The presence of Ppl_dta.dbf is what stops the build here, although a learner table with a
    // usable number exists.
    ASSERT_TRUE(write_file(grade_folder() + QStringLiteral("\\Ppl_dta.dbf"), QByteArray("x")));
    // A planted entry shows that the index is emptied, not merely left unfilled.
    learner_index().insert(QStringLiteral("1"), 1);
    index_active_learners(ppl_dta, false);
    EXPECT_TRUE(learner_index().isEmpty());
}

TEST_F(LearnerIndex, ChoosingASampleGradeBuildsEveryIndex)
{
    sample_school_options options;
    options.grades = {QStringLiteral("10")};
    options.learners_per_grade = 40;
    options.grade_files = true;
    make_school(options);

    index_active_learners(ppl_dta, false);
    load_history_index();
    load_additional_data_index();
    EXPECT_EQ(learner_index().size(), 40);
    EXPECT_EQ(history_index().size(), 40);
    EXPECT_EQ(additional_data_index().size(), 40);
    // The 40 sample learners are numbered from 1001 in table order, so 1040 is at position 39.
    EXPECT_EQ(learner_index_of(value(1001)), 0);
    EXPECT_EQ(learner_index_of(value(1040)), 39);

    // The count comes back through the global `years_in_phase`. It includes the current year: two
    // earlier grades plus one make 3.
    history_year_count(1005);
    EXPECT_EQ(years_in_phase, 3) << "grades 9 and 8 before this year";
    // True means that an existing record was found. It is then in the shared buffer
    // `keys::PPLADD.record`, which the next line reads.
    EXPECT_TRUE(additional_data_record_for(1040));
    EXPECT_EQ(keys::PPLADD.record.grade.get().trimmed(), u"10");
}

// The helpers go to the file's bytes directly, so the tests do not rely on the index code to check
// itself. Records are 178 bytes long and numbered from 1.
class AdditionalData : public records_test {
protected:
    // A file of n records, record i for learner 100 + i unless told otherwise.
    static void write_file_of(int n, const std::map<int, float>& numbers)
    {
        QByteArray bytes;
        for (int i = 1; i <= n; ++i) {
            auto r = zeroed_record<learner_additional_record>();
            r.admission_number = numbers.contains(i) ? numbers.at(i) : float(100 + i);
            r.lsn_text.set(QStringLiteral("LSN %1").arg(i));
            r.grade.set(u"9");
            r.year.set(u"2025");
            bytes += record_bytes(r);
        }
        // A failed ASSERT returns from this helper only, which must therefore be void; the calling
        // test carries on.
        ASSERT_TRUE(write_file(grade_folder() + QStringLiteral("\\Ppl_add_random.txt"), bytes));
    }

    static learner_additional_record record_in_file(int n)
    {
        const QByteArray bytes = *read_file(grade_folder() + QStringLiteral("\\Ppl_add_random.txt"));
        // Record n starts at byte (n - 1) * 178, so record 7 starts at 1068. The file must exist,
        // because the result of the read is dereferenced unchecked.
        return record_from_bytes<learner_additional_record>(bytes.mid((n - 1) * 178, 178));
    }
};

TEST_F(AdditionalData, RepeatedNumberBecomesAFreeRecord)
{
    // Records 3 and 7 share 555 and record 5 has number 0. That leaves six keys: 101, 102, 555,
    // 104, 106 and 108. The first record with a number keeps it.
    write_file_of(8, {{3, 555}, {7, 555}, {5, 0}});
    const QByteArray before = *read_file(grade_folder() + QStringLiteral("\\Ppl_add_random.txt"));
    // The trail is removed first, so its size afterwards counts only what this load wrote.
    delete_file(audit_trail_file());
    load_additional_data_index();
    EXPECT_EQ(additional_data_index().value(QStringLiteral("555")), 3);
    EXPECT_FALSE(additional_data_index().contains(QStringLiteral("0")));
    EXPECT_EQ(additional_data_index().size(), 6);

    // Freeing a record sets its number to 0 in place. Nothing is moved or cut out, so the
    // positions of the other records stay valid.
    const auto seventh = record_in_file(7);
    EXPECT_EQ(copy_of(seventh.admission_number), 0.0f);
    EXPECT_EQ(seventh.lsn_text.get().trimmed(), u"LSN 7") << "the other members stay";
    EXPECT_EQ(record_in_file(5).lsn_text.get().trimmed(), u"LSN 5");
    EXPECT_EQ(copy_of(record_in_file(3).admission_number), 555.0f);

    const QString copy = grade_folder() + QStringLiteral("\\save\\Ppl_add_random.1.txt");
    EXPECT_EQ(read_file(copy), before) << "the record cut loose is kept in the copy";
    const QByteArray audit = read_file(audit_trail_file()).value_or(QByteArray());
    ASSERT_EQ(audit.size(), 258) << "one entry for the one repeated number";
    EXPECT_EQ(audit.mid(68, 50).trimmed(), "PPLADD DUPLICATE 555 RECORD 7 FREED");
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(copy)) << dialogs().texts()[0].toStdString();
}

TEST_F(AdditionalData, RepeatedNumberStaysWhenNoCopyCanBeKept)
{
    write_file_of(4, {{2, 555}, {4, 555}});
    // A file where the save folder should be: the copy cannot be made.
    ASSERT_TRUE(write_file(grade_folder() + QStringLiteral("\\save"), QByteArray("x")));
    const QByteArray before = *read_file(grade_folder() + QStringLiteral("\\Ppl_add_random.txt"));
    // Without a copy the duplicate may not be freed, so the file must stay byte for byte the same.
    // The index still resolves 555 to its first record, 2.
    load_additional_data_index();
    EXPECT_EQ(additional_data_index().value(QStringLiteral("555")), 2);
    EXPECT_EQ(read_file(grade_folder() + QStringLiteral("\\Ppl_add_random.txt")), before);
    ASSERT_EQ(dialogs().texts().size(), 1) << "the user is told the file was left as it is";
    EXPECT_TRUE(dialogs().texts()[0].contains(u"THE FILE IS LEFT AS IT IS"))
        << dialogs().texts()[0].toStdString();
}

TEST_F(AdditionalData, AbsentLearnerGetsAClearedRecordAppended)
{
    write_file_of(40, {});
    load_additional_data_index();
    EXPECT_TRUE(additional_data_record_for(105));
    EXPECT_EQ(keys::PPLADD.current_record, 5);
    EXPECT_EQ(keys::PPLADD.record.lsn_text.get().trimmed(), u"LSN 5");

    // False means that the learner was absent, but the call still appends a record and makes it
    // current. The 40 records written hold 101 to 140, so 2001 becomes record 41, and asking again
    // returns true.
    EXPECT_FALSE(additional_data_record_for(2001));
    EXPECT_EQ(keys::PPLADD.record_count, 41);
    EXPECT_EQ(keys::PPLADD.current_record, 41);
    const auto added = record_in_file(41);
    EXPECT_EQ(copy_of(added.admission_number), 2001.0f);
    // The buffer still held "LSN 5" from learner 105, so this would show leftovers. Grade and year
    // are not copied from the file either: its records say 9 and 2025.
    EXPECT_EQ(added.lsn_text.get(), QString(20, u' ')) << "nothing of the record read before";
    EXPECT_EQ(added.grade.get(), u"10 ");
    EXPECT_EQ(added.year.get(), u"2026");
    EXPECT_EQ(copy_of(added.allowance_flag), 0);

    EXPECT_TRUE(additional_data_record_for(2001));
    EXPECT_EQ(keys::PPLADD.current_record, 41);
}

TEST_F(AdditionalData, EmptyFileGetsItsFirstRecord)
{
    // No file has been written, so the index is empty and the first lookup has to create record 1.
    load_additional_data_index();
    EXPECT_TRUE(additional_data_index().isEmpty());
    EXPECT_FALSE(additional_data_record_for(777));
    EXPECT_EQ(copy_of(record_in_file(1).admission_number), 777.0f);
}

// A history record is 88 bytes and holds six entries. Entry e is a pair: the grade in `PH_STD[e]`
// and its year in `PH_JAAR[e]`.
class LearnerHistory : public records_test {
protected:
    struct entry {
        const char* grade;
        std::int16_t year;
    };
    // Record i for learner 100 + i, with entries 0 to 5.
    static void write_history(const std::vector<std::array<entry, 6>>& records)
    {
        QByteArray bytes;
        int i = 0;
        for (const auto& entries : records) {
            auto r = zeroed_record<learner_history_record>();
            // `i` is raised before use, so the first record belongs to learner 101.
            r.PH_T_NR = float(100 + ++i);
            for (std::size_t e = 0; e < 6; ++e) {
                r.PH_STD[e].set(QString::fromLatin1(entries[e].grade));
                r.PH_JAAR.set(e, entries[e].year);
            }
            bytes += record_bytes(r);
        }
        ASSERT_TRUE(write_file(history_file(), bytes));
    }
    static QString history_file() { return grade_folder() + QStringLiteral("\\Ppl_hst_random.txt"); }
};

TEST_F(LearnerHistory, CountsTheGradesOfEarlierYears)
{
    write_history({
        {{{"7", 2022}, {"8", 2024}, {"9", 2025}, {"", 0}, {"", 0}, {"12", 2019}}},
        {{{"", 0}, {"10", 2026}, {"", 0}, {"", 0}, {"", 0}, {"", 0}}},
        {{{"", 0}, {"8", 2024}, {"9", 2026}, {"9", 2025}, {"", 0}, {"", 0}}},
    });
    load_history_index();
    const QByteArray before = *read_file(history_file());

    history_year_count(101);
    EXPECT_EQ(years_in_phase, 3) << "entries 1 and 2; entries 0 and 5 never count";
    // Learner 101 has no entry for 2026, so counting must not write to the file.
    EXPECT_EQ(*read_file(history_file()), before);

    history_year_count(102);
    EXPECT_EQ(years_in_phase, 1);
    // Learner 103 has 2026 in entry 2. That entry is cleared, entries 1 and 3 count, and the
    // current year makes 3.
    history_year_count(103);
    EXPECT_EQ(years_in_phase, 3);
    const QByteArray after = *read_file(history_file());
    const auto third = record_from_bytes<learner_history_record>(after.mid(2 * 88, 88));
    EXPECT_EQ(third.PH_STD[2].get(), u"   ");
    EXPECT_EQ(third.PH_JAAR[2], 0);
    // Clearing leaves a gap: entry 3 does not move up into entry 2.
    EXPECT_EQ(third.PH_STD[3].get(), u"9  ");
    const auto second = record_from_bytes<learner_history_record>(after.mid(88, 88));
    EXPECT_EQ(second.PH_JAAR[1], 0) << "this year's entry is cleared";
}

TEST_F(LearnerHistory, LearnerWithoutHistoryGetsAnEmptyRecord)
{
    write_history({{{{"", 0}, {"8", 2024}, {"9", 2025}, {"", 0}, {"", 0}, {"", 0}}}});
    load_history_index();
    history_year_count(101); // the buffer now holds learner 101's grades
    // 555 has no record, so one is appended as record 2. Any grade still in the buffer from
    // learner 101 would show up in its entries below.
    history_year_count(555);
    EXPECT_EQ(years_in_phase, 1);
    EXPECT_EQ(keys::PPLHST.record_count, 2);
    const auto added = record_from_bytes<learner_history_record>(read_file(history_file())->mid(88, 88));
    EXPECT_EQ(copy_of(added.PH_T_NR), 555.0f);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(added.PH_STD[i].get(), u"   ") << i;
        EXPECT_EQ(added.PH_JAAR[i], 0) << i;
    }
    EXPECT_EQ(history_index().value(QStringLiteral("555")), 2);
}

TEST_F(LearnerHistory, EmptyFileAppendsNothing)
{
    load_history_index();
    // Unlike the additional data file, an empty history file gets no first record; only the count
    // of 1 is set.
    history_year_count(555);
    EXPECT_EQ(years_in_phase, 1);
    EXPECT_EQ(file_length(history_file()), 0);
}

TEST_F(LearnerHistory, ReadOnlyFileIsReportedOnceAndNothingIsCounted)
{
    write_history({{{{"", 0}, {"8", 2024}, {"9", 2026}, {"", 0}, {"", 0}, {"", 0}}}});
    const auto host = host_path(history_file());
    ASSERT_TRUE(host.has_value());
    // Writes are refused only now, because `write_history` still had to create the file.
    refuse_writes_to(*host);
    load_history_index();
    const QByteArray before = *read_file(history_file());

    // Learner 101 would need its 2026 entry cleared, and 555 and 556 would each need a new record.
    // All three want to write, yet one message appears, and neither the count nor the index may
    // claim a record that never reached the file.
    for (double learner : {101.0, 555.0, 556.0})
        history_year_count(learner);

    EXPECT_EQ(*read_file(history_file()), before);
    EXPECT_EQ(keys::PPLHST.record_count, 1);
    EXPECT_FALSE(history_index().contains(QStringLiteral("555")));
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(u"Ppl_hst_random.txt")) << dialogs().texts()[0].toStdString();
}

} // namespace

} // namespace tavro::test
