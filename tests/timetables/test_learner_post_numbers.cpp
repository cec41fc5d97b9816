/*
 * Tests how learners' post numbers are written into the subject records of a grade. A typical test
 * writes a file of records, opens it, builds an index over it, runs the update for one learner and
 * then reads the file back from disk, so the checks look at stored bytes and not at the index. The
 * file must be written before it is opened, and opened before the index is built. The cases cover
 * appending a record, filling an existing one and leaving the file alone.
 */
#include "tests/timetables/timetable_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/subject_allocation_record.h"
#include "common/services/globals.h"
#include "platform/packed_member.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/timetables/learner_post_numbers.h"

#include <QtEndian>

namespace tavro::test {

namespace {

class LearnerPostNumbers : public timetable_test {
protected:
    void SetUp() override
    {
        timetable_test::SetUp();
        folder = sample_grade_folder(QStringLiteral("11"), 2026);
    }

    QString subject_file() const { return join_suite_path(folder, QStringLiteral("vak_dta_random.txt")); }

    // Codes fill the slots from 1 in the order given, and slot 0 stays blank. An empty code holds
    // a place: {"", "MATHL"} leaves slot 1 blank and puts MATHL in slot 2.
    static subject_allocation_record record_of(float learner, std::initializer_list<const char*> codes)
    {
        auto r = zeroed_record<subject_allocation_record>();
        // The tests expect untouched text members to read as spaces, which the zero bytes of a
        // zeroed record are not.
        blank_members(r, &subject_allocation_record::VD_A_VAK, &subject_allocation_record::VD_A_POS,
                      &subject_allocation_record::VD_A_KMB);
        r.VD_T_NR = learner;
        std::size_t slot = 1;
        for (const char* code : codes)
            r.VD_A_VAK[slot++].set(QString::fromLatin1(code));
        return r;
    }

    // Writes the file, opens it and builds the index.
    void open_subjects(const std::vector<subject_allocation_record>& records)
    {
        QByteArray bytes;
        for (const auto& r : records)
            bytes += record_bytes(r);
        ASSERT_TRUE(write_file(subject_file(), bytes));
        open_data_files(QStringLiteral("VAKDTA"), folder);
        index.build();
    }

    std::vector<subject_allocation_record> records() const
    {
        const QByteArray bytes = file_bytes(subject_file());
        std::vector<subject_allocation_record> all;
        // Only whole records of 692 bytes are read: a file of 1400 bytes gives those at 0 and 692,
        // and the last 16 bytes are left out.
        for (qsizetype at = 0; at + 692 <= bytes.size(); at += 692)
            all.push_back(record_from_bytes<subject_allocation_record>(QByteArrayView(bytes).sliced(at, 692)));
        return all;
    }

    // Only the subject is trimmed, so the padding of the post number and combination is checked
    // too, as in "ENG|2  |A  ".
    static QString slot(const subject_allocation_record& r, int s)
    {
        const auto i = static_cast<std::size_t>(s);
        return r.VD_A_VAK[i].get().trimmed() + u'|' + r.VD_A_POS[i].get() + u'|' + r.VD_A_KMB[i].get();
    }

    static roster_subject_groups groups_of(std::initializer_list<roster_subject_group> list)
    {
        roster_subject_groups groups;
        std::size_t g = 0;
        for (const auto& group : list)
            groups[g++] = group;
        return groups;
    }

    QString folder;
    learner_subject_index index;
};

// Group g goes to slot g + 1, so the empty third group leaves slot 3 blank. The subject is cut at
// its colon and each value to its field's width: ACCOUNTS:, FGHI and 7777 become ACCOU, FGH and
// 777.
TEST_F(LearnerPostNumbers, ANewRecordTakesTheGroupsInTheirOwnSlots)
{
    open_subjects({record_of(0, {"ENG"}), record_of(1001, {"ENG"})});
    const roster_subject_groups groups = groups_of({{"ENG:HL", "A", "2"},
                                                    {"AFR:FAL", "B", "3"},
                                                    {"", "", ""},
                                                    {"LO:", "", "4"},
                                                    {"PHYS:SC", "D", "5"},
                                                    {"GEO:", "E", "6"},
                                                    {"ACCOUNTS:", "FGHI", "7777"}});
    ASSERT_TRUE(update_learner_post_numbers(index, 1002, groups));
    ASSERT_EQ(records().size(), 3u);
    const subject_allocation_record r = records()[2];
    EXPECT_EQ(copy_of(r.VD_T_NR), 1002.0f);
    QStringList slots;
    for (int s = 1; s <= 8; ++s)
        slots << slot(r, s);
    EXPECT_EQ(slots, QStringList({"ENG|2  |A  ", "AFR|3  |B  ", "|   |   ", "LO|4  |   ", "PHYS|5  |D  ",
                                  "GEO|6  |E  ", "ACCOU|777|FGH", "|   |   "}));

    // A second run finds the record the first appended.
    ASSERT_TRUE(update_learner_post_numbers(index, 1002, groups));
    // The index was not rebuilt between the two runs, so a count of 4 would mean that the update
    // had missed its own record.
    EXPECT_EQ(records().size(), 3u);
}

// Random bytes that begin with a learner's number are no one's record: the post numbers go into
// a record of the learner's own, and the bytes stay as they are.
TEST_F(LearnerPostNumbers, ARecordOfRandomBytesWithTheLearnersNumberTakesNoPostNumbers)
{
    QByteArray random = seeded_random_bytes(sizeof(subject_allocation_record), 140);
    qToLittleEndian(1001.0f, random.data());
    ASSERT_TRUE(write_file(subject_file(), random));
    open_data_files(QStringLiteral("VAKDTA"), folder);
    index.build();
    ASSERT_TRUE(update_learner_post_numbers(index, 1001, groups_of({{"ENG:HL", "A", "2"}})));
    // The file has grown by the learner's new record, so only its old length is compared.
    EXPECT_EQ(file_bytes(subject_file()).left(random.size()), random);
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(copy_of(records()[1].VD_T_NR), 1001.0f);
    EXPECT_EQ(slot(records()[1], 1), "ENG|2  |A  ");
}

// In an existing record the code chooses the slot, not the group's position: MAT is in both MATHL
// (slot 2) and MATH (slot 3), and only slot 2 is filled. XYZ matches no slot, yet the update still
// returns true and appends no record.
TEST_F(LearnerPostNumbers, AMatchCodeGoesToTheFirstSlotThatContainsIt)
{
    open_subjects({record_of(1001, {"", "MATHL", "MATH", "ENG"})});
    ASSERT_TRUE(update_learner_post_numbers(
        index, 1001, groups_of({{"MAT:", "K", "12"}, {"ENG:HL", "L", "13"}, {"XYZ:", "M", "14"}})));
    const subject_allocation_record r = records()[0];
    EXPECT_EQ(slot(r, 1), "|   |   ");
    EXPECT_EQ(slot(r, 2), "MATHL|12 |K  ");
    EXPECT_EQ(slot(r, 3), "MATH|   |   ");
    EXPECT_EQ(slot(r, 4), "ENG|13 |L  ");
    EXPECT_EQ(records().size(), 1u) << "a group without a match changes nothing";
}

// The index is built while the file holds only 1001, and 1003 is then added behind its back. The
// update must still find that record: a third one would be a duplicate.
TEST_F(LearnerPostNumbers, ALearnerAddedElsewhereAfterTheIndexIsNotAppendedAgain)
{
    open_subjects({record_of(1001, {"ENG"})});
    ASSERT_TRUE(append_file(subject_file(), record_bytes(record_of(1003, {"AFR"}))));
    ASSERT_TRUE(update_learner_post_numbers(index, 1003, groups_of({{"AFR:", "A", "9"}})));
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(slot(records()[1], 1), "AFR|9  |A  ");
}

// Learner 1002 has no record, so a write would lengthen the file and show in the comparison of its
// bytes.
TEST_F(LearnerPostNumbers, AFileThatIsNotOpenIsNotWritten)
{
    open_subjects({record_of(1001, {"ENG"})});
    keys::VAKDTA.close();
    const QByteArray before = file_bytes(subject_file());
    EXPECT_FALSE(update_learner_post_numbers(index, 1002, groups_of({{"ENG:", "A", "9"}})));
    EXPECT_EQ(file_bytes(subject_file()), before);
}

} // namespace

} // namespace tavro::test
