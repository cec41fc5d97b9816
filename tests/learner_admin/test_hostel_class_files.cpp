#include "tests/learner_admin/learner_admin_test.h"
#include "tests/datafiles/repair_checks.h"

#include "common/records/class_record.h"
#include "common/records/hostel_record.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"
#include "ruvavo/learner_admin/hostel_file.h"

#include <cstring>

namespace tavro::test {

namespace {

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
    r.KH_WASGOED.set(QStringLiteral("W7"));
    r.KH_MEMO.set(QStringLiteral("memo"));
    return r;
}

class_record class_with(const char* code)
{
    class_record r = zeroed_record<class_record>();
    r.class_code.set(QString::fromLatin1(code));
    r.learner_count = 30;
    r.description.set(QStringLiteral("Class ") + QLatin1String(code));
    r.post_code.set(QStringLiteral("P01"));
    for (auto& flag : r.flags)
        flag.set(QStringLiteral("J"));
    return r;
}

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
    for (qsizetype at = 0; at + qsizetype(sizeof(Record)) <= bytes.size(); at += sizeof(Record))
        records.push_back(record_from_bytes<Record>(bytes.mid(at, sizeof(Record))));
    return records;
}

} // namespace

class HostelFile : public learner_admin_test {};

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
    write(hostel_file(), file_of<hostel_record>({hostel(1001, "NOORD", "1"), hostel(1002, "", "12"),
                                                 hostel(1003, "SUID", "3")}));
    write_learners({learner(1001, "10A", "OOS"), learner(1002, "10A", "WESKAAPLAND"), learner(1003, "10A")});
    const QByteArray before = file_bytes(hostel_file());
    load();
    const QByteArray after = file_bytes(hostel_file());
    const auto records = records_in<hostel_record>(after);
    ASSERT_EQ(records.size(), 3u);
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
    open_data_files(QStringLiteral("KHDTA"), grade_year_path);
    ASSERT_TRUE(append_file(hostel_file(), record_bytes(hostel(1002, "SUID", "2"))));

    load_hostel_index(lists.k_h_lys);

    EXPECT_EQ(lists.k_h_lys.items(), QStringList({"1001", "1002"}));
    EXPECT_EQ(lists.k_h_lys.item_data(), QList<int>({1, 2}));
}

class ClassFile : public learner_admin_test {};

TEST_F(ClassFile, KeptInStepWithTheListedClasses)
{
    struct class_case {
        const char* label;
        std::vector<const char*> stored;
        std::vector<const char*> learner_classes;
        std::vector<const char*> expected;
    };
    const std::vector<class_case> cases{
        {"gone classes blanked, new appended", {"10A", "10B", "vvv"}, {"10A", "10C"}, {"10A", "", "", "10C"}},
        {"letter case ignored", {"10a"}, {"10A"}, {"10a"}},
        {"a class twice", {"10A", "10A"}, {"10A"}, {"10A", ""}},
        {"empty file", {}, {"10B", "10A"}, {"10A", "10B"}},
    };
    for (const class_case& c : cases) {
        SCOPED_TRACE(c.label);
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
        ASSERT_EQ(records.size(), c.expected.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(trimmed_field_text(records[i].class_code), QLatin1String(c.expected[i]));
            if (i < stored.size()) {
                EXPECT_EQ(record_bytes(records[i]).mid(5), record_bytes(stored[i]).mid(5)) << "other fields kept";
            } else {
                class_record appended = zeroed_record<class_record>();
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
    for (int pass = 1; pass <= 3; ++pass)
        load();
    const auto records = records_in<class_record>(file_bytes(class_file()));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].class_code.get(), "10ABC");
}

} // namespace tavro::test
