/*
 * Checks what opening a settings file leaves on disk: the default rating scale, the default level
 * table, and the test slots a grade reserves in its cycle definitions. The tests choose a grade
 * folder, put the starting files there, call open_data_files with a key name and then compare the
 * bytes of the files. The slot tests share a prepare step that also sets the globals cycle_count
 * and test_count, so it has to run before the opening. One reservation touches two files, the
 * cycle record and the slot values, which is why the later tests bring in write faults, a second
 * workstation and an older layout.
 */
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"
#include "tests/support/other_workstation.h"
#include "tests/support/write_faults.h"

#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <thread>

namespace tavro::test {

namespace {

class DefaultSettings : public datafiles_test {
protected:
    // Reads the file's bytes straight from disk rather than through a key. A tail shorter than one
    // record is dropped without a word: 180 bytes of 89-byte records give two records. Tests that
    // depend on the exact length have to check it themselves.
    template <typename T> static std::vector<T> read_all(const QString& path)
    {
        const QByteArray bytes = file_bytes(path);
        std::vector<T> out;
        for (qsizetype at = 0; at + qsizetype(sizeof(T)) <= bytes.size(); at += sizeof(T))
            out.push_back(record_from_bytes<T>(bytes.mid(at, sizeof(T))));
        return out;
    }
};

TEST_F(DefaultSettings, RatingScaleByGradeAndYear)
{
    // One expected scale: how many records the opening writes for the grade and year, and the
    // upper bound of the first of them.
    struct scale_case {
        const char* grade;
        int year;
        int levels;
        float first_upper;
    };
    // Grade 5 stands on both sides of a change, with 4 levels in 2012 and 7 in 2013, while grades
    // 8 and R have 7 in 2012 already. So both grade and year decide the scale.
    for (const scale_case c :
         {scale_case{"5", 2012, 4, 34.9f}, scale_case{"5", 2013, 7, 29.9f}, scale_case{"8", 2012, 7, 29.9f},
          scale_case{"R", 2012, 7, 29.9f}, scale_case{"4", 2001, 4, 34.9f}}) {
        SCOPED_TRACE(std::string(c.grade) + " " + std::to_string(c.year));
        const QString folder = use_grade(QString::fromLatin1(c.grade), c.year);
        open_data_files(QStringLiteral("PI2"), folder);
        EXPECT_EQ(keys::PI2.record_count, c.levels);
        const QByteArray bytes = file_bytes(in(folder, QStringLiteral("pi2_random.txt")));
        // A record takes 10 bytes, so 4 levels make 40 and 7 make 70. The check has to stop the
        // test, since the first and last records are cut from these bytes below.
        ASSERT_EQ(bytes.size(), 10 * c.levels);
        const auto first = record_from_bytes<rating_scale_record>(bytes);
        EXPECT_EQ(bytes.left(2), "1 ");
        EXPECT_EQ(copy_of(first.PI2_GRNS_B), c.first_upper);
        EXPECT_EQ(copy_of(first.PI2_GRNS_O), 0.0f);
        // The last ten bytes are the last level. Its symbol is the level count padded to two
        // characters, such as "7 ", and its upper bound closes the scale at 100.
        const auto last = record_from_bytes<rating_scale_record>(bytes.right(10));
        EXPECT_EQ(last.PI2_SIMBL.get(), QString::number(c.levels) + u' ');
        EXPECT_EQ(copy_of(last.PI2_GRNS_B), 100.0f);
    }
}

TEST_F(DefaultSettings, LevelTableHoldsTheInterfaceLanguageFirst)
{
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans);
        ui_language_afrikaans = afrikaans;
        // The year differs with the language so that the second pass does not meet the table
        // filled by the first. A table that holds records is left as it is, and would still be in
        // the other language.
        const QString folder = use_grade(QStringLiteral("9"), afrikaans ? 2020 : 2021);
        open_data_files(QStringLiteral("PSMB"), folder);
        EXPECT_EQ(keys::PSMB.record_count, 7);
        const auto levels = read_all<level_table_record>(in(folder, QStringLiteral("psmb_random.txt")));
        ASSERT_EQ(levels.size(), 7u);
        // The vector counts from 0, so this is the record for level 2, with bounds 30 to 39.9.
        const level_table_record& r = levels[1];
        EXPECT_EQ(r.level_code.get(), QStringLiteral("2    "));
        EXPECT_EQ(r.second_code.get(), QStringLiteral("2    "));
        EXPECT_EQ(copy_of(r.lower_bound), 30.0f);
        EXPECT_EQ(copy_of(r.upper_bound), 39.9f);
        const QString af = QStringLiteral("BASIESE PRESTASIE").leftJustified(100);
        const QString en = QStringLiteral("ELEMENTARY ACHIEVEMENT").leftJustified(100);
        EXPECT_EQ(r.description.get(), afrikaans ? af : en);
        EXPECT_EQ(r.other_description.get(), afrikaans ? en : af);
    }
    // A table that holds records is left alone.
    const QString folder = use_grade(QStringLiteral("9"), 2022);
    // The length 218 is that of a level record: two codes of 5 characters, two bounds of 4 bytes
    // and two descriptions of 100. The opening therefore finds two whole records.
    write(in(folder, QStringLiteral("psmb_random.txt")), records(2, 218));
    open_data_files(QStringLiteral("PSMB"), folder);
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("psmb_random.txt"))), records(2, 218));
}

// Cycle definitions with the given test codes (slot -> code) and two slot-value records whose
// every value is 1.
class ReservedSlots : public DefaultSettings {
protected:
    // Builds the grade's folder for a reservation. Slots count from 1, and one that is missing
    // from the codes keeps its zero bytes and so counts as free. The globals are set here because
    // the reservation looks only at slots up to test_count and works out value indexes from
    // cycle_count.
    QString prepare(const char* grade, const std::map<int, QString>& codes, int tests = 7)
    {
        const QString folder = use_grade(QString::fromLatin1(grade), 2016);
        cycle_count = 5;
        test_count = static_cast<std::int16_t>(tests);
        auto cycles = zeroed_record<cycle_definition_record>();
        // Both figures start at 1 in all 15 slots, so a 0 found after the opening can only come
        // from the reservation.
        for (std::size_t s = 1; s <= 15; ++s) {
            cycles.pi1_tf.set(s, 1);
            cycles.PI1_TR.set(s, 1);
        }
        for (const auto& [slot, code] : codes)
            cycles.PI1_TN[static_cast<std::size_t>(slot)].set(code);
        write(in(folder, QStringLiteral("pi11_random.txt")), record_bytes(cycles));
        auto values = zeroed_record<subject_slot_values_record>();
        values.subject_code.set(QStringLiteral("WISK"));
        values.values.fill(1);
        write(in(folder, QStringLiteral("pi5_random.txt")), record_bytes(values) + record_bytes(values));
        // The empty file marks the slot values as already upgraded. Without it the opening would
        // take pi5 for the older layout and convert it first, as the last test does on purpose.
        write(in(folder, QStringLiteral("pi54_random.txt")), QByteArray());
        return folder;
    }

    cycle_definition_record cycles(const QString& folder)
    {
        return record_from_bytes<cycle_definition_record>(
            file_bytes(in(folder, QStringLiteral("pi11_random.txt"))));
    }

    // The slot values that were cleared, the same in every record.
    std::vector<int> cleared(const QString& folder)
    {
        const auto records =
            read_all<subject_slot_values_record>(in(folder, QStringLiteral("pi5_random.txt")));
        std::vector<int> out;
        // A record holds 21 values, 0 to 20. As prepare filled them with 1, a 0 means cleared. The
        // indexes come out in ascending order, which the callers' expected lists must match.
        for (int i = 0; i <= 20; ++i) {
            if (records.at(0).values[i] == 0)
                out.push_back(i);
            EXPECT_EQ(records.at(1).values[i], records.at(0).values[i]);
        }
        return out;
    }
};

TEST_F(ReservedSlots, GradesGetTheirReservedSlots)
{
    struct slot_case {
        const char* grade;
        int adj_slot; // 0: none
        int ce_slot;
    };
    // Slots 1 to 3 and 6 hold tests; the free ones are 4, 5 and 7.
    const std::map<int, QString> tests{{1, QStringLiteral("T1")},
                                       {2, QStringLiteral("T2")},
                                       {3, QStringLiteral("T3")},
                                       {6, QStringLiteral("T6")}};
    // ADJ takes the highest free slot and CE the next one down. Grade 9 gets 7 and 5, as slot 6
    // holds a test; grade 3 has no ADJ, so its CE gets 7. Grade 10 reserves nothing.
    for (const slot_case c : {slot_case{"9", 7, 5}, slot_case{"10", 0, 0}, slot_case{"3", 0, 7},
                              slot_case{"7", 7, 0}, slot_case{"13", 7, 0}}) {
        SCOPED_TRACE(c.grade);
        const QString folder = prepare(c.grade, tests);
        open_data_files(QStringLiteral("PI11"), folder);
        const cycle_definition_record r = cycles(folder);
        std::vector<int> expected_cleared;
        if (c.adj_slot) {
            EXPECT_EQ(r.PI1_TN[c.adj_slot].get(), QStringLiteral("ADJ  "));
            EXPECT_EQ(r.pi1_tf[c.adj_slot], 0.0f);
            EXPECT_EQ(r.PI1_TR[c.adj_slot], 0.0f);
            // The value index is cycle_count + slot + 2 for ADJ but cycle_count + slot for CE. In
            // grade 9 that gives 5 + 7 + 2 = 14 and 5 + 5 = 10.
            expected_cleared.push_back(5 + c.adj_slot + 2);
        }
        if (c.ce_slot) {
            EXPECT_EQ(r.PI1_TN[c.ce_slot].get(), QStringLiteral("CE   "));
            expected_cleared.push_back(5 + c.ce_slot);
        }
        // ADJ's index was pushed first although it may be the larger: grade 9 gives 14 and then
        // 10, while cleared() returns 10 and then 14.
        std::sort(expected_cleared.begin(), expected_cleared.end());
        EXPECT_EQ(cleared(folder), expected_cleared);
        // Slot 6 lies between the two slots grade 9 reserves, and must keep both its code and its
        // figure.
        EXPECT_EQ(r.PI1_TN[6].get(), QStringLiteral("T6   "));
        EXPECT_EQ(r.pi1_tf[6], 1.0f);
    }
}

TEST_F(ReservedSlots, ExistingSlotIsKeptAndReset)
{
    // ADJ already stands in slot 4 while slot 6, the highest free one, would be picked for a new
    // code. Slot 6 staying empty shows that the existing slot was found and no second one was
    // made.
    const QString folder = prepare("8", {{4, QStringLiteral("ADJ")}, {7, QStringLiteral("T7")}});
    open_data_files(QStringLiteral("PI11"), folder);
    const cycle_definition_record r = cycles(folder);
    EXPECT_EQ(r.PI1_TN[4].get(), QStringLiteral("ADJ  "));
    EXPECT_EQ(r.pi1_tf[4], 0.0f);
    EXPECT_EQ(r.PI1_TR[4], 0.0f);
    EXPECT_EQ(r.PI1_TN[6].bytes[0], '\0');
    // The index is 5 + 4 + 2 = 11, from slot 4 where ADJ was found.
    EXPECT_EQ(cleared(folder), std::vector<int>{5 + 6});
}

TEST_F(ReservedSlots, SlotEdgeCases)
{
    struct edge_case {
        const char* label;
        std::map<int, QString> codes;
        int tests;
        int adj_slot; // where "ADJ" stands afterwards; 0: nowhere in use
        std::vector<int> cleared;
    };
    const std::map<int, QString> full{
        {1, QStringLiteral("T1")}, {2, QStringLiteral("T2")}, {3, QStringLiteral("T3")}};
    // With three tests in use, an ADJ in slot 5 is out of the search, so slot 3 is taken and value
    // 10 cleared. A leading blank makes slot 2 free and clears value 9. With 15 tests ADJ goes to
    // slot 15, whose index 5 + 15 + 2 = 22 lies past the last value, 20, so the code is stored and
    // no value is cleared.
    const edge_case cases[] = {
        {"code above test_count is not found", {{5, QStringLiteral("ADJ")}}, 3, 3, {5 + 3 + 2}},
        {"a code starting with a blank is free",
         {{1, QStringLiteral("T1")}, {2, QStringLiteral(" X")}, {3, QStringLiteral("T3")}},
         3,
         2,
         {5 + 2 + 2}},
        {"every slot in use changes nothing", full, 3, 0, {}},
        {"value index above 20 is not written", {}, 15, 15, {}},
    };
    for (const edge_case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = prepare("8", c.codes, c.tests);
        // Taken before the opening, so that the case with no free slot can compare the whole file
        // and not just its codes.
        const QByteArray before = file_bytes(in(folder, QStringLiteral("pi11_random.txt")));
        open_data_files(QStringLiteral("PI11"), folder);
        const cycle_definition_record r = cycles(folder);
        if (c.adj_slot)
            EXPECT_EQ(r.PI1_TN[c.adj_slot].get(), QStringLiteral("ADJ  "));
        else
            EXPECT_EQ(file_bytes(in(folder, QStringLiteral("pi11_random.txt"))), before);
        EXPECT_EQ(cleared(folder), c.cleared);
    }
}

// Grade 9 reserves both slots, in the cycle definitions and in the slot values of both
// layouts, under each fault a failing device brings: every file holds all its old bytes or all
// its new ones. Opened again, the reserved slots write nothing.
TEST_F(ReservedSlots, SlotsReservedUnderWriteFaultsAreMadeWholeOrNotAtAll)
{
    const std::map<int, QString> tests{{1, QStringLiteral("T1")}, {2, QStringLiteral("T2")}};
    const QString folder = prepare("9", tests);
    // The cycle file is in its current layout: the opening reserves the slots and upgrades nothing.
    write(in(folder, QStringLiteral("pi14_random.txt")), QByteArray());
    const auto reserve = [folder](write_try& t) {
        t.write([&] { open_data_files(QStringLiteral("PI11"), folder); });
    };
    // Puts pi5 back into its older layout and removes pi54, the state in which an opening has to
    // upgrade the slot values before it can clear one.
    const auto older_layout = [this, folder] {
        ASSERT_TRUE(delete_file(in(folder, QStringLiteral("pi54_random.txt"))));
        auto old = zeroed_record<subject_slot_values_record_2014>();
        old.subject_code.set(QStringLiteral("WISK"));
        old.values.fill(7);
        write(in(folder, QStringLiteral("pi5_random.txt")), record_bytes(old));
    };
    for (write_path path :
         {write_path{"reserved_subject_slots", reserve},
          write_path{"reserved_subject_slots_over_an_older_layout", reserve, {}, older_layout}}) {
        SCOPED_TRACE(path.name);
        path.shared_file = [folder] { return in(folder, QStringLiteral("pi5_random.txt")); };
        // The length in the current layout: a code of 5 characters and 21 values of 4 bytes.
        path.record_length = 89;
        run_write_faults(path, root());
    }

    // This opening runs without a fault and completes the reservation. Closing the file makes the
    // next opening go through the reservation again, and the writes are counted from the arming of
    // the fault, so 0 means that it found nothing to change.
    open_data_files(QStringLiteral("PI11"), folder);
    close_data_file(keys::PI11.file_number);
    inject_write_fault({EIO, 1, true});
    open_data_files(QStringLiteral("PI11"), folder);
    EXPECT_EQ(writes_since_armed().writes, 0);
    clear_write_fault();
}

// Another workstation's store into the cycle record or a slot-values record between this
// workstation's read of it and its write stays: the reservation holds each record it decides on
// from the read to the change's end, and the other's store comes after it.
TEST_F(ReservedSlots, AnotherWorkstationsStoreDuringTheReservationStays)
{
    struct road {
        const char* name;
        int write;       // the reservation's write the other's store comes just before
        bool cycle_file; // else the slot values' record 1
    };
    // The cycle record is the reservation's first write and record 1 of the slot values its
    // second. The other workstation stores into slot 3 or value 3, away from the slot 7 and value
    // 14 that the reservation changes, so both changes can be looked for afterwards.
    for (const road road : {road{"the cycle record", 1, true}, road{"a slot-values record", 2, false}}) {
        SCOPED_TRACE(road.name);
        const QString folder = prepare("8", {{1, QStringLiteral("T1")}, {2, QStringLiteral("T2")}});
        const QString cycle_path = in(folder, QStringLiteral("pi11_random.txt"));
        const QString values_path = in(folder, QStringLiteral("pi5_random.txt"));
        QTemporaryDir runtime;
        other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
            // Waits here before it opens anything, so that its store cannot begin until the
            // reservation has read its record and is about to write.
            self.reached();
            if (road.cycle_file) {
                random_file_of<cycle_definition_record> key{"OTHER_PI11"};
                key.file_number = next_free_file_number(false);
                EXPECT_TRUE(open_random_file(key.file_number, cycle_path, key.record_length()));
                EXPECT_TRUE(change_record(
                    key, 1, [&](std::span<char>) { key.record.PI1_TN[3].set(QStringLiteral("T3")); }));
                key.close();
            } else {
                random_file_of<subject_slot_values_record> key{"OTHER_PI5"};
                key.file_number = next_free_file_number(false);
                EXPECT_TRUE(open_random_file(key.file_number, values_path, key.record_length()));
                EXPECT_TRUE(change_record(key, 1, [&](std::span<char>) { key.record.values.set(3, 9); }));
                key.close();
            }
        });
        ASSERT_TRUE(other.await_reached());
        clear_write_fault();
        // The hook only gives the other workstation time and must not wait for it to finish: its
        // store is held back until this change ends, and the change cannot end while the hook
        // runs.
        before_write(road.write, [&] {
            other.go_on();
            // Time for the other's store to land, were it not kept waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
        open_data_files(QStringLiteral("PI11"), folder);
        close_data_file(keys::PI11.file_number);
        // The files are read only after the other workstation is through, as its store lands after
        // the reservation's.
        EXPECT_TRUE(other.finished());
        clear_write_fault();
        const cycle_definition_record r = cycles(folder);
        // ADJ here and the other's store below must both be present. If either side had written
        // back a record read before the other's change, one of them would be lost.
        EXPECT_EQ(r.PI1_TN[7].get(), QStringLiteral("ADJ  "));
        const auto records = read_all<subject_slot_values_record>(values_path);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].values[5 + 7 + 2], 0.0f);
        if (road.cycle_file) {
            EXPECT_EQ(r.PI1_TN[3].get(), QStringLiteral("T3   "));
        } else {
            EXPECT_EQ(records[0].values[3], 9.0f);
            // The other workstation stored into record 1 only, so record 2 keeps the value from
            // prepare.
            EXPECT_EQ(records[1].values[3], 1.0f);
        }
    }
}

// The slot value is cleared in the upgraded file, never by writing 89-byte records into the
// older one.
TEST_F(ReservedSlots, SlotValuesOfAnOlderLayoutAreUpgradedFirst)
{
    // No codes are given, so all seven slots are free and ADJ goes to slot 7.
    const QString folder = prepare("8", {});
    ASSERT_TRUE(delete_file(in(folder, QStringLiteral("pi54_random.txt"))));
    auto old = zeroed_record<subject_slot_values_record_2014>();
    old.subject_code.set(QStringLiteral("WISK"));
    old.values.fill(7);
    const QByteArray old_file = record_bytes(old) + record_bytes(old);
    write(in(folder, QStringLiteral("pi5_random.txt")), old_file);

    open_data_files(QStringLiteral("PI11"), folder);

    EXPECT_EQ(cycles(folder).PI1_TN[7].get(), QStringLiteral("ADJ  "));
    // The upgrade leaves the old records in pi54 byte for byte, with no value cleared in them.
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("pi54_random.txt"))), old_file);
    const auto records = read_all<subject_slot_values_record>(in(folder, QStringLiteral("pi5_random.txt")));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].subject_code.get(), QStringLiteral("WISK "));
    // Value 12 is 5 + 7, the one a CE in slot 7 would clear. Grade 8 reserves only ADJ, so it
    // keeps the 7 carried over from the old record, and only value 5 + 7 + 2 = 14 becomes 0.
    EXPECT_EQ(records[1].values[12], 7.0f);
    EXPECT_EQ(records[1].values[cycle_count + 7 + 2], 0.0f);
}

} // namespace

} // namespace tavro::test
