/*
 * Checks what loading the learner list does to two files of fixed-length records, the hostel file
 * and the class file. Each test writes known records and a learner table, runs load() or the
 * loading functions themselves, then reads the file's bytes back and compares them record by
 * record. A record is known by its place in the file, counted from 1, so the tests also watch that
 * none is doubled, lost or changed outside the field concerned. Where a test runs several rounds
 * or cases, the open files are closed before the next starting file is written.
 */
#include "tests/learner_admin/learner_admin_test.h"
#include "tests/datafiles/repair_checks.h"

#include "common/datafiles/conversion_hold.h"
#include "common/records/class_record.h"
#include "common/records/hostel_record.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"
#include "ruvavo/learner_admin/hostel_file.h"
#include "tests/support/other_workstation.h"

#include <QTemporaryDir>

#include <cstring>

namespace tavro::test {

namespace {

// Surname and name are the same in each row, so rows differ only in number, class and hostel. The
// default empty hostel makes a learner who lives outside it.
learner_row learner(double number, const char* class_code, const char* hostel = "")
{
    return {{"PD_VAN", "Botha"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", number}, {"PD_KLAS", class_code},
            {"PD_KOSHUIS", hostel}};
}

hostel_record hostel(float number, const char* name, const char* room)
{
    hostel_record r = zeroed_record<hostel_record>();
    r.KH_T_NR = number;
    r.KH_KOSHUIS.set(QString::fromLatin1(name));
    r.KH_KAMER.set(QString::fromLatin1(room));
    // These two fields get text so that a byte comparison also shows a load that clears something
    // other than the hostel name.
    r.KH_WASGOED.set(QStringLiteral("W7"));
    r.KH_MEMO.set(QStringLiteral("memo"));
    return r;
}

class_record class_with(const char* code)
{
    class_record r = zeroed_record<class_record>();
    r.class_code.set(QString::fromLatin1(code));
    // Non-blank values in the remaining fields let a test prove that freeing or matching a class
    // leaves them alone.
    r.learner_count = 30;
    r.description.set(QStringLiteral("Class ") + QLatin1String(code));
    r.post_code.set(QStringLiteral("P01"));
    for (auto& flag : r.flags)
        flag.set(QStringLiteral("J"));
    return r;
}

// Records follow one another with no header or separator, so record n starts at byte (n - 1) *
// sizeof(Record).
template <typename Record> QByteArray file_of(const std::vector<Record>& records)
{
    QByteArray bytes;
    for (const Record& r : records)
        bytes += record_bytes(r);
    return bytes;
}

template <typename Record> std::vector<Record> records_in(const QByteArray& bytes)
{
    std::vector<Record> records;
    // Only whole records are read. A tail shorter than one record is left out, and an empty file
    // gives an empty vector.
    for (qsizetype at = 0; at + qsizetype(sizeof(Record)) <= bytes.size(); at += sizeof(Record))
        records.push_back(record_from_bytes<Record>(bytes.mid(at, sizeof(Record))));
    return records;
}

} // namespace

class HostelFile : public learner_admin_test {};

// Learner 1001 has no hostel and gets no record, so 1002 takes record 1 of the empty file. The
// name is cut to the eight characters of its field, and room and memo are filled with spaces, not
// zero bytes.
TEST_F(HostelFile, FirstHostelLearnerBecomesRecordOne)
{
    write(hostel_file(), QByteArray());
    write_learners({learner(1001, "10A"), learner(1002, "10A", "HUIS OOSTERLAND")});
    load();
    const auto records = records_in<hostel_record>(file_bytes(hostel_file()));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(copy_of(records[0].KH_T_NR), 1002.0f);
    EXPECT_EQ(records[0].KH_KOSHUIS.get(), "HUIS OOS");
    EXPECT_EQ(records[0].KH_KAMER.get(), "     ");
    EXPECT_EQ(records[0].KH_MEMO.get(), QString(100, u' '));
    EXPECT_EQ(lists.k_h_lys.items(), QStringList({"1002"}));
    EXPECT_EQ(lists.k_h_lys.item_data(), QList<int>({1}));
}

TEST_F(HostelFile, NameFilledOnlyWhileBlank)
{
    // One record for each outcome: 1001 has a stored name that differs from the learner's, 1002
    // has a blank name to fill, and 1003 has a stored name while the learner has no hostel.
    write(hostel_file(), file_of<hostel_record>({hostel(1001, "NOORD", "1"), hostel(1002, "", "12"),
                                                 hostel(1003, "SUID", "3")}));
    write_learners({learner(1001, "10A", "OOS"), learner(1002, "10A", "WESKAAPLAND"), learner(1003, "10A")});
    const QByteArray before = file_bytes(hostel_file());
    load();
    const QByteArray after = file_bytes(hostel_file());
    const auto records = records_in<hostel_record>(after);
    ASSERT_EQ(records.size(), 3u);
    // A record is 122 bytes long, so left(122) is record 1 and mid(244) below starts at record 3.
    // Only record 2 may differ.
    EXPECT_EQ(after.left(122), before.left(122)) << "a stored name is never overwritten";
    EXPECT_EQ(records[1].KH_KOSHUIS.get(), "WESKAAPL");
    EXPECT_EQ(records[1].KH_KAMER.get(), "12   ");
    EXPECT_EQ(after.mid(244), before.mid(244)) << "a learner outside the hostel keeps the record";
}

// The hostel file was open before another workstation appended a learner's record: the index
// built later finds that record, and the learner gets no second one.
TEST_F(HostelFile, TheIndexSeesRecordsAppendedSinceTheOpen)
{
    write(hostel_file(), file_of<hostel_record>({hostel(1001, "NOORD", "1")}));
    // The file must be opened before the append. Opened afterwards, it would hold both records
    // from the start and the test would prove nothing.
    open_data_files(QStringLiteral("KHDTA"), grade_year_path);
    ASSERT_TRUE(append_file(hostel_file(), record_bytes(hostel(1002, "SUID", "2"))));

    load_hostel_index(lists.k_h_lys);

    EXPECT_EQ(lists.k_h_lys.items(), QStringList({"1001", "1002"}));
    EXPECT_EQ(lists.k_h_lys.item_data(), QList<int>({1, 2}));
}

// Another workstation rebuilds the hostel file, as a whole-file repair does (read under the
// file's hold, written anew with its records moved, renamed over the old), after this one built
// its index: each blank hostel name still goes into its own learner's record, and no learner's
// record is doubled or lost. Before, a name whose record had moved was dropped with nothing said.
TEST_F(HostelFile, NamesFilledAfterAnotherWorkstationsRebuildReachTheirLearners)
{
    // Six rounds give three of each kind of rebuild, as the kind follows from whether the round is
    // even or odd.
    constexpr int rounds = 6;
    constexpr int learners = 6;
    constexpr qsizetype length = sizeof(hostel_record);
    std::vector<learner_row> rows;
    for (int i = 0; i < learners; ++i)
        rows.push_back(learner(1001 + i, "10A", "OOS"));
    write_learners(rows);
    QTemporaryDir runtime;
    other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
        release_all_file_numbers();
        for (int round = 0; round < rounds; ++round) {
            // The two sides meet twice a round: here, once the index has been built on the old
            // order, and again after the rebuild, so that the names are filled in against records
            // that have already moved.
            self.reached();
            {
                // The inner block ends the hold before the second meeting, so the load on the
                // other side does not run while the file is still held.
                conversion_hold hold(hostel_file(), hold_for::repair);
                ASSERT_TRUE(hold.hold_file());
                const auto bytes = read_file(hostel_file());
                ASSERT_TRUE(bytes && bytes->size() >= length);
                // By turns every record one place back (the first last) and a freed record put first.
                QByteArray freed = bytes->left(length);
                // The number is the record's first four bytes, and zeroing them makes a record
                // that belongs to no learner. An even round turns 1001..1006 into 1002..1006,
                // 1001, and an odd one into 0, 1001..1006, which is seven records.
                freed.replace(0, 4, QByteArray(4, '\0'));
                ASSERT_TRUE(write_file_replacing(hostel_file(), round % 2 == 0 ? bytes->mid(length) + bytes->left(length)
                                                                                : freed + *bytes));
            }
            self.reached();
        }
    });
    int wrong = 0;
    for (int round = 0; round < rounds; ++round) {
        close_data_file(std::int16_t(close_all_files));
        // Every other learner's name blank; the stored ones must stay as they are.
        std::vector<hostel_record> start;
        // 1001, 1003 and 1005 start blank and must become OOS. 1002, 1004 and 1006 hold NOORD and
        // must keep it, although their learners' rows also say OOS.
        for (int i = 0; i < learners; ++i)
            start.push_back(hostel(float(1001 + i), i % 2 == 0 ? "" : "NOORD", "1"));
        write(hostel_file(), file_of(start));
        if (!ppl_dta.has_database())
            open_learners();
        open_data_files(QStringLiteral("KHDTA"), grade_year_path);
        // The index has to exist before the other side is let go, since record numbers that have
        // gone out of date are what the round is about.
        load_hostel_index(lists.k_h_lys);
        ASSERT_TRUE(other.await_reached());
        other.go_on();
        ASSERT_TRUE(other.await_reached());
        load_grade_learner_list(ppl_dta, lists);
        const auto after = records_in<hostel_record>(file_bytes(hostel_file()));
        // Even rounds leave six records and odd rounds seven, the extra one being the freed
        // record. Its number 0 matches no learner in the loop below.
        bool right = after.size() == std::size_t(learners + round % 2);
        for (int i = 0; i < learners; ++i) {
            int records = 0;
            for (const hostel_record& r : after) {
                if (r.KH_T_NR != float(1001 + i))
                    continue;
                ++records;
                right = right && r.KH_KOSHUIS.get().trimmed() == QLatin1String(i % 2 == 0 ? "OOS" : "NOORD");
            }
            right = right && records == 1;
        }
        // A bad round is counted instead of ending the test, so the remaining rounds still run and
        // the final check tells how many of them failed.
        wrong += right ? 0 : 1;
        other.go_on();
    }
    EXPECT_TRUE(other.finished());
    EXPECT_EQ(wrong, 0) << "rounds that left a hostel name unwritten, wrote one into another's record, or doubled one";
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
}

class ClassFile : public learner_admin_test {};

TEST_F(ClassFile, KeptInStepWithTheListedClasses)
{
    // The codes stored before the load, the classes of the learners, and the codes expected
    // afterwards by record, where "" is a blanked record.
    struct class_case {
        const char* label;
        std::vector<const char*> stored;
        std::vector<const char*> learner_classes;
        std::vector<const char*> expected;
    };
    // In the first case 10B and vvv have no learners and are blanked in place, while 10C goes to
    // record 4 and not into a freed one. In the last, learners in 10B and 10A give records in
    // sorted order, 10A first.
    const std::vector<class_case> cases{
        {"gone classes blanked, new appended", {"10A", "10B", "vvv"}, {"10A", "10C"}, {"10A", "", "", "10C"}},
        {"letter case ignored", {"10a"}, {"10A"}, {"10a"}},
        {"a class twice", {"10A", "10A"}, {"10A"}, {"10A", ""}},
        {"empty file", {}, {"10B", "10A"}, {"10A", "10B"}},
    };
    for (const class_case& c : cases) {
        SCOPED_TRACE(c.label);
        // The files and the database are closed first, so that no case loads from what the case
        // before it left open.
        close_data_file(std::int16_t(close_all_files));
        ppl_dta.close_database();
        std::vector<class_record> stored;
        for (const char* code : c.stored)
            stored.push_back(class_with(code));
        write(class_file(), file_of(stored));
        std::vector<learner_row> rows;
        double number = 1001;
        for (const char* class_code : c.learner_classes)
            rows.push_back(learner(number++, class_code));
        write_learners(rows);

        load();

        const auto records = records_in<class_record>(file_bytes(class_file()));
        // This has to stop the test on a mismatch, because the loop below indexes c.expected by
        // record.
        ASSERT_EQ(records.size(), c.expected.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(trimmed_field_text(records[i].class_code), QLatin1String(c.expected[i]));
            if (i < stored.size()) {
                // The class code fills the first five bytes, so mid(5) is the rest of the record.
                // It must be unchanged even where the code was blanked.
                EXPECT_EQ(record_bytes(records[i]).mid(5), record_bytes(stored[i]).mid(5)) << "other fields kept";
            } else {
                class_record appended = zeroed_record<class_record>();
                // An appended record is compared whole: its text members are blanked and its
                // learner_count stays zero.
                blank_members(appended, &class_record::description, &class_record::post_code, &class_record::flags);
                appended.class_code.set(QString::fromLatin1(c.expected[i]));
                EXPECT_EQ(record_bytes(records[i]), record_bytes(appended));
            }
        }
    }
}

TEST_F(ClassFile, FreeingAClassNoLearnerIsInIsARepairOnReading)
{
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    // The first lambda lays out the files and the second does the reading. 10B is stored second
    // and has no learner, hence record 2 in the expected text.
    check_repair_case({"sync_class_file", class_file(),
                       [this] {
                           close_data_file(std::int16_t(close_all_files));
                           ppl_dta.close_database();
                           write(class_file(), file_of<class_record>({class_with("10A"), class_with("10B")}));
                           write_learners({learner(1001, "10A")});
                       },
                       [this] {
                           close_data_file(std::int16_t(close_all_files));
                           load();
                       },
                       "KLS CLASS 10B RECORD 2 FREED"});
}

TEST_F(ClassFile, LongClassAppendedOnce)
{
    write(class_file(), QByteArray());
    write_learners({learner(1001, "10ABCDE")});
    // The seven-character class is stored as the five characters 10ABC. A load that looked for the
    // uncut code would not find it and would append another record on each pass.
    for (int pass = 1; pass <= 3; ++pass)
        load();
    const auto records = records_in<class_record>(file_bytes(class_file()));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].class_code.get(), "10ABC");
}

} // namespace tavro::test
