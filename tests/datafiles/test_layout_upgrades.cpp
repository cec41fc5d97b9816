/*
 * Checks how open_data_files brings data files with older, shorter records to the current layouts.
 * The tests write an old file as raw bytes or from an old record struct, choose the year with
 * use_grade or working_year, open the file by its key and then compare what stands on disk, the
 * key's own state and the kept copy of the old file. The year has to be set before the open,
 * because for several keys it decides whether an old file is upgraded at all. open_twice repeats
 * the open to prove that a converted file is not converted again.
 */
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/layout_upgrades.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "platform/clock.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"

#include <cstring>

namespace tavro::test {

namespace {

class LayoutUpgrades : public datafiles_test {
protected:
    // Callers name T explicitly because it fixes how many bytes are written:
    // put<std::int16_t>(old, 80, -1) writes two, while a deduced int would write four and run into
    // the next field. memcpy makes any offset valid, aligned or not. Nothing checks the range, so
    // offset + sizeof(T) must stay within the array. data() detaches a shared QByteArray, so
    // writing to a copy leaves its source alone.
    template <typename T> static void put(QByteArray& bytes, int offset, T number)
    {
        std::memcpy(bytes.data() + offset, &number, sizeof(T));
    }
    // Has the same precondition as put: the array must hold sizeof(T) bytes from offset on.
    template <typename T> static T get(const QByteArray& bytes, int offset)
    {
        T number;
        std::memcpy(&number, bytes.constData() + offset, sizeof(T));
        return number;
    }
    // Opens a key twice; the second open must leave every file of the folder as it was.
    void open_twice(const QString& key, const QString& folder)
    {
        open_data_files(key, folder);
        // Snapshot by file name, so the second open is checked for the kept copies and markers
        // too, not just for the data file itself.
        QHash<QString, QByteArray> after_first;
        for (const QString& name : list_files(folder))
            after_first.insert(name, file_bytes(in(folder, name)));
        open_data_files(key, folder);
        for (const QString& name : list_files(folder))
            EXPECT_EQ(file_bytes(in(folder, name)), after_first.value(name)) << name.toStdString();
        // A file that only the second open created has no entry in the hash, and value() then
        // gives an empty array. An empty new file would pass the byte comparison, so the count is
        // needed to catch it.
        EXPECT_EQ(list_files(folder).size(), after_first.size());
    }
};

TEST_F(LayoutUpgrades, SchoolAdditionalRecordGrowsTo198Bytes)
{
    // The marker file checked below contains the day of the upgrade, so the clock is fixed to make
    // its text predictable.
    set_fixed_today(QDate(2016, 3, 1));
    working_year = QStringLiteral("2016");
    // The old record is 192 bytes: three texts up to 80, a flag at 80, seven 16-bit entries from
    // 82 (entry 6 at 82 + 2 * 6 = 94), two doubles from 96, then five begin and five end dates of
    // 8 bytes from 112 and 152. The last end date is at 152 + 8 * 4 = 184.
    QByteArray old(192, '\0');
    old.replace(0, 30, QByteArray(30, 'C'));  // SD_CLUSTER
    old.replace(30, 30, QByteArray(30, 'T')); // SD_TIPE_SKOOL
    old.replace(60, 20, QByteArray(20, 'Q')); // SD_KWINTIEL_NOMMER
    put<std::int16_t>(old, 80, -1);           // SD_SEKSIE21_SKOOL
    put<std::int16_t>(old, 82, 9);            // SD_SEKSIE21_INFO(0), not carried
    put<std::int16_t>(old, 84, 11);           // SD_SEKSIE21_INFO(1)
    put<std::int16_t>(old, 94, 16);           // SD_SEKSIE21_INFO(6)
    put<double>(old, 96, -25.7);              // GPS
    put<double>(old, 104, 28.2);              // GPS
    put<double>(old, 112, 1.0);               // SD_TERMYN_BGN(0), not carried
    put<double>(old, 120, 42380.0);           // SD_TERMYN_BGN(1)
    put<double>(old, 184, 42700.0);           // SD_TERMYN_END(4)
    // Two records make 384 bytes, which is no whole number of 198-byte records, and they show that
    // the upgrade goes on past the first one.
    write(in(general(), QStringLiteral("skl_add_random.txt")), old + old);

    open_twice(QStringLiteral("SKLADD"), general());
    const QByteArray b = file_bytes(in(general(), QStringLiteral("skl_add_random.txt")));
    ASSERT_EQ(b.size(), 2 * 198);
    // The fields keep their offsets. Only the two entries numbered 0 that held a value, at 82 and
    // 112, are zeroed, and six zero bytes at the end bring 192 up to 198.
    QByteArray expected = old;
    put<std::int16_t>(expected, 82, 0);
    put<double>(expected, 112, 0.0);
    expected += QByteArray(6, '\0');
    EXPECT_EQ(b.left(198), expected);
    EXPECT_EQ(b.mid(198), expected);
    EXPECT_EQ(file_bytes(in(general(), QStringLiteral("skl_add_prv_random.txt"))), old + old);
    EXPECT_EQ(file_bytes(in(general(), QStringLiteral("skladd_convert.2016"))), "#2016-03-01#\r\n");
    // The open also leaves a converted record in the key's buffer, read with the new layout.
    EXPECT_EQ(keys::SKLADD.record.SD_SEKSIE21_INFO[6], 16);

    // From 2017 on the file is never upgraded.
    const QString later = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2017");
    ASSERT_TRUE(create_folder_path(later));
    working_year = QStringLiteral("2017");
    write(in(later, QStringLiteral("skl_add_random.txt")), old);
    open_data_files(QStringLiteral("SKLADD"), later);
    EXPECT_EQ(file_bytes(in(later, QStringLiteral("skl_add_random.txt"))), old);
    EXPECT_FALSE(file_exists(in(later, QStringLiteral("skladd_convert.2016"))));
}

TEST_F(LayoutUpgrades, AttendanceKeepsEveryLearnerAndShiftsTheDays)
{
    const QString folder = use_grade(QStringLiteral("8"), 2015);
    QByteArray old;
    for (int learner = 1; learner <= 600; ++learner) {
        // 1324 bytes are the learner's number (4) and three runs of 440 one-byte days starting at
        // 4, 444 and 884. Day d is at start + d - 1, so day 10 of the second run is at 444 + 9.
        QByteArray record(1324, ' ');
        put<float>(record, 0, float(learner));
        record[4] = 'a';         // day 1
        record[4 + 439] = 'l';   // day 440
        record[444 + 9] = '3';   // reason of day 10
        record[884 + 365] = 'x'; // note of day 366
        old += record;
    }
    write(in(folder, QStringLiteral("sb_random.txt")), old);

    open_twice(QStringLiteral("S_B"), folder);
    const QByteArray b = file_bytes(in(folder, QStringLiteral("sb_random.txt")));
    ASSERT_EQ(b.size(), 600 * 1327);
    EXPECT_EQ(keys::S_B.record_count, 600);
    // The last of 600 records is the one to check: a wrong record length or a stop partway would
    // show here at the latest. In 1327 bytes each run has 441 entries, so the runs start at 4, 4 +
    // 441 = 445 and 445 + 441 = 886, and day d is at start + d.
    const QByteArray last = b.mid(599 * 1327, 1327);
    EXPECT_EQ(get<float>(last, 0), 600.0f);
    EXPECT_EQ(last[4], '\0'); // entry 0 stays empty
    EXPECT_EQ(last[4 + 1], 'a');
    EXPECT_EQ(last[4 + 440], 'l');
    EXPECT_EQ(last[445 + 10], '3');
    EXPECT_EQ(last[886 + 366], 'x');
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("sb2014_random.txt"))), old);

    // From 2016 on an old file is not upgraded.
    const QString later = use_grade(QStringLiteral("8"), 2016);
    // A single old record is enough: its length staying 1324 instead of becoming 1327 shows that
    // nothing was rewritten.
    write(in(later, QStringLiteral("sb_random.txt")), old.left(1324));
    open_data_files(QStringLiteral("S_B"), later);
    EXPECT_EQ(file_length(in(later, QStringLiteral("sb_random.txt"))), 1324);
}

TEST_F(LayoutUpgrades, GradePositionsAndHistoryTakeEntriesOneOn)
{
    const QString folder = use_grade(QStringLiteral("8"), 2014);
    // 244 bytes are a number and four arrays of 15 floats, 60 bytes apart. Each value is 100 *
    // array + entry, so a misplaced float tells where it came from.
    QByteArray pig(244, '\0');
    put<float>(pig, 0, 77.0f);
    for (int i = 0; i < 15; ++i)
        for (int a = 0; a < 4; ++a)
            put<float>(pig, 4 + 60 * a + 4 * i, float(100 * a + i));
    // Written in capitals and read back as Ppl_pig_random.txt, so the open has to find the file
    // whatever the case of its name.
    write(in(folder, QStringLiteral("PPL_PIG_RANDOM.TXT")), pig);

    // 34 bytes are a number, 18 bytes of text from 4 and six 16-bit years from 22, 2008 in entry 0
    // to 2013 in entry 5.
    QByteArray history(34, ' ');
    put<float>(history, 0, 12345.0f);
    for (int i = 0; i < 6; ++i)
        put<std::int16_t>(history, 22 + 2 * i, std::int16_t(2008 + i));
    write(in(folder, QStringLiteral("Ppl_hst_random.txt")), history);

    open_twice(QStringLiteral("PIG"), folder);
    open_twice(QStringLiteral("PPLHST"), folder);

    const QByteArray p = file_bytes(in(folder, QStringLiteral("Ppl_pig_random.txt")));
    ASSERT_EQ(p.size(), 372);
    EXPECT_EQ(get<float>(p, 0), 77.0f);
    EXPECT_EQ(get<float>(p, 4), 0.0f); // entry 0 not carried
    EXPECT_EQ(get<float>(p, 4 + 4 * 14), 14.0f);
    // The new arrays have 23 floats, 92 bytes each: array 1 starts at 4 + 92 = 96 and array 3 at 4
    // + 3 * 92 = 280. Entry 1 of array 1 must be 101 and entry 14 of array 3 must be 314. Entry 15
    // had no place in the old record and is therefore zero.
    EXPECT_EQ(get<float>(p, 96 + 4 * 1), 101.0f);
    EXPECT_EQ(get<float>(p, 280 + 4 * 14), 314.0f);
    EXPECT_EQ(get<float>(p, 280 + 4 * 15), 0.0f);
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("pig2014_random.txt"))), pig);

    const QByteArray h = file_bytes(in(folder, QStringLiteral("Ppl_hst_random.txt")));
    ASSERT_EQ(h.size(), 88);
    EXPECT_EQ(get<float>(h, 0), 12345.0f);
    // In the history record the old fields stay where they were and only their entry 0 is emptied:
    // 3 of the 18 text bytes, and the year 2008 at 22. The year 2013 is still at 22 + 2 * 5 = 32.
    EXPECT_EQ(h.mid(4, 3), QByteArray(3, '\0'));
    EXPECT_EQ(h.mid(7, 15), QByteArray(15, ' '));
    EXPECT_EQ(get<std::int16_t>(h, 22), 0);
    EXPECT_EQ(get<std::int16_t>(h, 32), 2013);
    // The bytes from 34 to 88 are new. The number field is all zero, while the two text fields
    // have a zeroed entry 0 and blanks for the rest: 5 + 25 bytes and 2 + 10 bytes.
    EXPECT_EQ(h.mid(34, 12), QByteArray(12, '\0'));
    EXPECT_EQ(h.mid(46, 5), QByteArray(5, '\0'));
    EXPECT_EQ(h.mid(51, 25), QByteArray(25, ' '));
    EXPECT_EQ(h.mid(76, 2), QByteArray(2, '\0'));
    EXPECT_EQ(h.mid(78, 10), QByteArray(10, ' '));
    EXPECT_TRUE(file_exists(in(folder, QStringLiteral("ph2014_random.txt"))));
}

TEST_F(LayoutUpgrades, CurrentOrUnknownFilesAreNeverConverted)
{
    const QString folder = use_grade(QStringLiteral("8"), 2014);
    // Whole 372-byte records only: already current, so it only gets its kept name.
    const QByteArray current = records(2, 372);
    write(in(folder, QStringLiteral("Ppl_pig_random.txt")), current);
    open_data_files(QStringLiteral("PIG"), folder);
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("Ppl_pig_random.txt"))), current);
    // Length 0, not the 744 bytes of the data file: nothing was converted, so there are no old
    // bytes to keep.
    EXPECT_EQ(file_length(in(folder, QStringLiteral("pig2014_random.txt"))), 0);
    EXPECT_TRUE(dialogs().calls().empty());

    // Whole records of neither layout: reported and left alone.
    write(in(folder, QStringLiteral("Ppl_hst_random.txt")), QByteArray(50, 'h'));
    open_data_files(QStringLiteral("PPLHST"), folder);
    EXPECT_EQ(file_length(in(folder, QStringLiteral("Ppl_hst_random.txt"))), 50);
    EXPECT_FALSE(file_exists(in(folder, QStringLiteral("PH2014_random.txt"))));
    // No dialog had been shown up to the check above, so this one belongs to the history file.
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_TRUE(dialogs().calls()[0].text.contains(QStringLiteral("Ppl_hst_random.txt")));

    // A missing file is created in the current layout and marked so.
    open_data_files(QStringLiteral("S_B"), folder);
    EXPECT_TRUE(file_exists(in(folder, QStringLiteral("sb2014_random.txt"))));
}

TEST_F(LayoutUpgrades, CycleAndSlotFilesOf2014Grow)
{
    const QString folder = use_grade(QStringLiteral("10"), 2015);
    auto cycles = zeroed_record<cycle_definition_record_2014>();
    cycles.pi1_OUD_B = 1.5f;
    cycles.pi1_SIKL = 5;
    cycles.PI1_SN[5].set(QStringLiteral("S5"));
    cycles.PI1_SF.set(5, 0.25f);
    cycles.PI1_TN[0].set(QStringLiteral("T0"));
    // Entry 0 and entry 7 are both filled, so the checks can tell an entry that is dropped from
    // one that is carried.
    cycles.PI1_TN[7].set(QStringLiteral("T7"));
    cycles.pi1_tf.set(7, 3);
    cycles.PI1_TR.set(7, 5);
    write(in(folder, QStringLiteral("pi11_random.txt")), record_bytes(cycles));
    auto slots = zeroed_record<subject_slot_values_record_2014>();
    slots.subject_code.set(QStringLiteral("WISK"));
    for (int i = 0; i < 13; ++i)
        slots.values.set(i, float(i));
    write(in(folder, QStringLiteral("pi5_random.txt")), record_bytes(slots) + record_bytes(slots));

    // Only PI5 is asked for, yet the checks below expect the cycle file pi11 to have grown as
    // well.
    open_twice(QStringLiteral("PI5"), folder);
    const auto c =
        record_from_bytes<cycle_definition_record>(file_bytes(in(folder, QStringLiteral("pi11_random.txt"))));
    EXPECT_EQ(file_length(in(folder, QStringLiteral("pi11_random.txt"))), 272);
    EXPECT_EQ(copy_of(c.pi1_OUD_B), 1.5f);
    EXPECT_EQ(copy_of(c.pi1_SIKL), 5);
    EXPECT_EQ(c.PI1_SN[5].get(), QStringLiteral("S5   "));
    EXPECT_EQ(c.PI1_SF[5], 0.25f);
    EXPECT_EQ(c.PI1_TN[0].bytes[0], '\0');
    EXPECT_EQ(c.PI1_TN[7].get(), QStringLiteral("T7   "));
    EXPECT_EQ(c.pi1_tf[7], 3.0f);
    EXPECT_EQ(c.PI1_TR[7], 5.0f);
    const QByteArray v = file_bytes(in(folder, QStringLiteral("pi5_random.txt")));
    // A slot record grows from 5 + 13 * 4 = 57 to 5 + 21 * 4 = 89 bytes, so entries 13 and up are
    // new and start at zero.
    ASSERT_EQ(v.size(), 2 * 89);
    const auto s = record_from_bytes<subject_slot_values_record>(v);
    EXPECT_EQ(s.subject_code.get(), QStringLiteral("WISK "));
    EXPECT_EQ(s.values[0], 0.0f);
    EXPECT_EQ(s.values[12], 12.0f);
    EXPECT_EQ(s.values[13], 0.0f);
    EXPECT_EQ(keys::PI5.record_count, 2);
    // The old bytes remain under names of their own, in the old lengths: 168 for the cycles and 57
    // for each slot record.
    EXPECT_EQ(file_length(in(folder, QStringLiteral("pi14_random.txt"))), 168);
    EXPECT_EQ(file_length(in(folder, QStringLiteral("pi54_random.txt"))), 2 * 57);
}

TEST_F(LayoutUpgrades, CyclesOfEarlierYearsBecomeFiveCycles)
{
    const QString folder = use_grade(QStringLiteral("10"), 2013);
    // The old file describes four cycles and eight tests. Opening it must also raise this global
    // to 5, in step with the converted record.
    cycle_count = 4;
    test_count = 8;
    auto old = zeroed_record<cycle_definition_record_pi1>();
    old.pi1_SIKL = 4;
    for (std::size_t i = 1; i <= 4; ++i) {
        old.PI1_SN[i].set(QStringLiteral("SK%1").arg(i));
        old.PI1_SF.set(i, float(i));
    }
    // Replaces the SK4 set by the loop, so that the name expected for cycle 5 can be told from a
    // plain copy.
    old.PI1_SN[4].set(QStringLiteral("4E4"));
    for (std::size_t j = 1; j <= 8; ++j) {
        old.PI1_TN[j].set(QStringLiteral("T%1").arg(j));
        old.pi1_tf.set(j, float(j));
        // Gives 1, 2, 3, 0, 1, 2, 3, 0, so test 7 belongs to 7 % 4 = 3.
        old.PI1_TR.set(j, float(j % 4));
    }
    write(in(folder, QStringLiteral("pi1_random.txt")), record_bytes(old));
    write(in(folder, QStringLiteral("pi5_random.txt")), QByteArray(57, 's'));

    open_twice(QStringLiteral("PI11"), folder);
    EXPECT_EQ(cycle_count, 5);
    EXPECT_EQ(keys::PI11.record_count, 1);
    const auto c =
        record_from_bytes<cycle_definition_record>(file_bytes(in(folder, QStringLiteral("pi11_random.txt"))));
    EXPECT_EQ(copy_of(c.pi1_SIKL), 5);
    EXPECT_EQ(c.PI1_SN[3].get(), QStringLiteral("SK3  "));
    EXPECT_EQ(c.PI1_SN[4].get(), QStringLiteral("4E4  "));
    // Cycle 5 is made from cycle 4: the name 4E4 becomes 5E5, and the factor 4.0 is taken over
    // unchanged.
    EXPECT_EQ(c.PI1_SN[5].get(), QStringLiteral("5E5  "));
    EXPECT_EQ(c.PI1_SF[5], 4.0f);
    EXPECT_EQ(c.PI1_TN[7].get(), QStringLiteral("T7   "));
    EXPECT_EQ(c.PI1_TN[8].bytes[0], '\0'); // the eighth test is not carried over
    EXPECT_EQ(c.pi1_tf[7], 7.0f);
    EXPECT_EQ(c.PI1_TR[7], 3.0f);
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("pi1_random.txt"))), record_bytes(old));
    // Unlike pi1, which stays in place untouched, the old slot file is moved to the save folder.
    EXPECT_FALSE(file_exists(in(folder, QStringLiteral("pi5_random.txt"))));
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("save\\pi5_random.txt"))), QByteArray(57, 's'));
}

TEST_F(LayoutUpgrades, TaskMarksAreCutToFiftyRecords)
{
    struct cut_case {
        int records;
        int kept;
    };
    // The two sides of the limit: 51 records lose the last one, 50 are left as they are.
    for (const cut_case c : {cut_case{51, 50}, cut_case{50, 50}}) {
        SCOPED_TRACE(c.records);
        // Adding the record count gives each case its own year, 2067 and 2066, and so a folder
        // without files from the other.
        const QString folder = use_grade(QStringLiteral("9"), 2016 + c.records);
        const QByteArray all = QByteArray(c.records * 5717, 't');
        write(in(folder, QStringLiteral("pi4_vh_random.txt")), all);
        open_data_files(QStringLiteral("PI4VH"), folder);
        EXPECT_EQ(keys::PI4VH.record_count, c.kept);
        EXPECT_EQ(file_length(in(folder, QStringLiteral("pi4_vh_random.txt"))), c.kept * 5717);
        EXPECT_FALSE(file_exists(in(folder, QStringLiteral("pi4_vh1_random.txt"))));
        // The uncut file is saved only when something was cut off. For 50 records the comparison
        // is with an empty array, as no saved bytes are expected.
        EXPECT_EQ(file_bytes(in(folder, QStringLiteral("save\\pi4_vh_random.1.txt"))),
                  c.records > 50 ? all : QByteArray());
    }
}

} // namespace

} // namespace tavro::test
