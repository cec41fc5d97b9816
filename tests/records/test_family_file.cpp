/*
 * Tests the family file's record layout and its conversion on opening from a 2046-byte record
 * through a 2090-byte one to the current 2120 bytes. Opening the file in a folder runs the steps
 * still due, keeps a copy of what each step started from, and leaves a dated marker file for each
 * step done. The tests build old files from a recognisable byte pattern, open the folder and
 * compare the results by byte ranges. They also cover folders whose markers are missing, files of
 * no known length, failed steps and write faults. A failed conversion is remembered for the rest
 * of the run, so a second try needs forget_failed_conversions first.
 */
#include "tests/records/records_test.h"
#include "tests/support/write_faults.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/records/family_file.h"
#include "platform/clock.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"
#include "platform/value.h"

#include <QDate>

#include <algorithm>
#include <cstring>
#include <utility>

namespace tavro::test {

namespace {

class FamilyFile : public family_test {
protected:
    void SetUp() override
    {
        family_test::SetUp();
        // The markers hold the date of the conversion, so the day must be fixed for their contents
        // to be compared.
        set_fixed_today(QDate(2026, 2, 3));
        ASSERT_TRUE(create_folder(folder()));
    }

    // The tests here pass this folder to the opening themselves, so the old layouts don't depend
    // on what the family folder holds.
    static QString folder() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\F16"); }
    static QString blanks(int n) { return QString(n, u' '); }
    static QByteArray blank_bytes(int n) { return QByteArray(n, ' '); }
    // The end is exclusive, so the ranges below read as offsets: from 335 to 350 is 15 bytes, and
    // the next range starts at 350.
    static QByteArray slice(const QByteArray& bytes, int from, int to) { return bytes.mid(from, to - from); }
};

// A record of letters throughout, with real numbers in the numeric members.
template <typename Record> Record old_family(std::int16_t learners)
{
    Record r;
    auto* raw = reinterpret_cast<char*>(&r);
    // Byte i holds the letter i modulo 26, so neighbouring bytes differ and a text moved by a few
    // bytes shows up in a comparison. The numeric members are overwritten below, since letters
    // would make nonsense numbers of them.
    for (std::size_t i = 0; i < sizeof(Record); ++i)
        raw[i] = static_cast<char>('a' + i % 26);
    r.date_entered = serial_of_date(QDate(2015, 1, 20));
    r.family_status_code = 7;
    r.children_in_family = 3;
    r.spare_integer = -5;
    r.learners_in_school = learners;
    // Entry i gets day i + 1 of January 2008, so entry 10 holds 11 January, which the conversion
    // test looks for. Entries 1 and 2 are replaced below with special cases.
    for (std::size_t i = 0; i < r.learner_birth_dates.size(); ++i)
        r.learner_birth_dates.set(i, serial_of_date(QDate(2008, 1, static_cast<int>(i) + 1)));
    // The fraction is a time of day, 18:00. The conversion has to drop it and keep the whole day.
    r.learner_birth_dates.set(1, serial_of_date(QDate(2009, 5, 14)) + 0.75);
    r.learner_birth_dates.set(2, zero_date);
    r.spare_numbers = std::array<std::int16_t, 4>{1, 2, 3, 4};
    return r;
}

TEST_F(FamilyFile, BlankRecordHasBlankTextsAndZeroNumbers)
{
    // Everything starts as blanks, and the loop then zeroes the numeric ranges. The last range,
    // 1980 to 2120, is 140 bytes: eleven 8-byte dates, eleven 4-byte spare values and four 2-byte
    // spare numbers, or 88 + 44 + 8.
    QByteArray expected = blank_bytes(2120);
    // date_entered; status and children; spare_integer; learners_in_school; birth dates,
    // spare values and spare numbers.
    for (const auto& [from, to] : {std::pair{50, 58}, {768, 772}, {1026, 1028}, {1252, 1254}, {1980, 2120}})
        expected.replace(from, to - from, QByteArray(to - from, '\0'));
    EXPECT_EQ(record_bytes(blank_family_record()), expected);
}

TEST_F(FamilyFile, MembersLandAtTheirOffsets)
{
    family_record r = blank_family_record();
    // The name has 32 characters and the field 30, so the final "-X" must be cut off and not run
    // into the next field.
    r.surname.set(QStringLiteral("VAN DER MERWE-SCHOEMAN-BOSHOFF-X"));
    r.parent1_occupation_code.set(QStringLiteral("ONDW"));
    r.notes_name.set(QStringLiteral("VANDE7"));
    r.sms_contact_number.set(QStringLiteral("0821234567"));
    r.learner_names[3].set(QStringLiteral("SUSAN"));
    r.learner_birth_dates.set(1, 40000.0);
    r.learner_spare_values.set(10, 0x01020304);
    r.spare_numbers.set(3, -2);
    const QByteArray b = record_bytes(r);

    EXPECT_EQ(slice(b, 0, 30), "VAN DER MERWE-SCHOEMAN-BOSHOFF");
    EXPECT_EQ(slice(b, 350, 355), "ONDW ");
    EXPECT_EQ(slice(b, 797, 897), "VANDE7" + blank_bytes(94));
    EXPECT_EQ(slice(b, 1232, 1252), "0821234567" + blank_bytes(10));
    EXPECT_EQ(slice(b, 1584 + 3 * 30, 1584 + 4 * 30), "SUSAN" + blank_bytes(25));
    double day = 0;
    // The date is copied out of the bytes, as an offset in a byte array promises no alignment for
    // a double. Entry 1 lies 8 bytes into the dates at 1980.
    std::memcpy(&day, b.constData() + 1980 + 8, sizeof day);
    EXPECT_EQ(day, 40000.0);
    // Numbers are stored with the lowest byte first. The spare values start at 2068, so entry 10
    // lies at 2068 + 40 = 2108. The last spare number, -2, is stored as fe ff at 2118.
    EXPECT_EQ(slice(b, 2108, 2112), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_EQ(slice(b, 2118, 2120), QByteArray("\xfe\xff", 2));
}

TEST_F(FamilyFile, OldestLayoutConvertsInOneOpeningThroughTheIntermediateLayout)
{
    // A count above the ten usable learner entries is lowered to 10. Zero and the negative count
    // go through unchanged, since only the upper bound is applied.
    const std::int16_t counts[] = {12, 0, -3};
    QByteArray oldest;
    for (std::int16_t count : counts)
        oldest += record_bytes(old_family<family_record_2046>(count));
    write(in(folder(), QStringLiteral("Gsn_Cmp_random.txt")), oldest);
    // A leftover of an interrupted run does not reach the new file.
    write(in(folder(), QStringLiteral("gsn_cmp_random.new")), QByteArray(9999, 'X'));

    open_data_files(QStringLiteral("GSN"), folder());

    EXPECT_TRUE(keys::GSN.is_open());
    EXPECT_EQ(keys::GSN.record_count, 3);
    QStringList names = list_files(folder());
    names.sort();
    // The work file gsn_cmp_random.new must be gone, and both steps must have left their marker.
    // The order follows from the sort, which puts capitals before small letters.
    EXPECT_EQ(names, QStringList({"Gsn_Cmp_random.txt", "gsn_cmp_random.old", "gsncmp_convert.2016",
                                  "gsncmp_convert2.2016"}));
    EXPECT_EQ(file_bytes(in(folder(), QStringLiteral("gsncmp_convert.2016"))), "#2026-02-03#\r\n");
    EXPECT_EQ(file_bytes(in(folder(), QStringLiteral("gsncmp_convert2.2016"))), "#2026-02-03#\r\n");

    // The kept copy is the intermediate file: the first 1222 bytes of each record as they
    // were, then the corrected learner count.
    const QByteArray intermediate = file_bytes(in(folder(), QStringLiteral("gsn_cmp_random.old")));
    ASSERT_EQ(intermediate.size(), 3 * 2090);
    EXPECT_EQ(slice(intermediate, 0, 1222), slice(oldest, 0, 1222));
    // The count 12 of the first record has become 10, stored as 0a 00. The first step makes this
    // correction, so the intermediate file already holds it.
    EXPECT_EQ(slice(intermediate, 1222, 1224), QByteArray("\x0a\0", 2));

    const QByteArray current = file_bytes(in(folder(), QStringLiteral("Gsn_Cmp_random.txt")));
    ASSERT_EQ(current.size(), 3 * 2120);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // The same family lies at different places in the two files, because each has its own
        // record length. For n = 2 the old record starts at 2046 and the new one at 2120.
        const QByteArray o = oldest.mid((n - 1) * 2046, 2046);
        const QByteArray c = current.mid((n - 1) * 2120, 2120);
        EXPECT_EQ(slice(c, 0, 335), slice(o, 0, 335));
        EXPECT_EQ(slice(c, 335, 350), blank_bytes(15)); // parent1_spare_text
        // The first new 15-byte text moves what follows by 15, so 335 becomes 350. The second
        // doubles that, so 558 becomes 588 and everything up to the learner count sits 30 bytes
        // further on.
        EXPECT_EQ(slice(c, 350, 573), slice(o, 335, 558));
        EXPECT_EQ(slice(c, 573, 588), blank_bytes(15)); // parent2_spare_text
        EXPECT_EQ(slice(c, 588, 1252), slice(o, 558, 1222));

        // Learner entries 1 to 10 of the four text arrays as they were, entry 0 blank.
        QByteArray texts = slice(o, 1224, 1950);
        // The four arrays have eleven entries each, two of 30 bytes and two of 3. They start at 0,
        // 330, 660 and 693 within this slice, 726 bytes in all, and entry 0 is the first of each.
        for (const auto& [from, width] : {std::pair{0, 30}, {330, 30}, {660, 3}, {693, 3}})
            texts.replace(from, width, blank_bytes(width));
        EXPECT_EQ(slice(c, 1254, 1980), texts);

        const family_record r = record_in(current, n);
        EXPECT_EQ(copy_of(r.learners_in_school), std::min<std::int16_t>(counts[n - 1], 10));
        EXPECT_EQ(copy_of(r.date_entered), serial_of_date(QDate(2015, 1, 20)));
        EXPECT_EQ(copy_of(r.family_status_code), 7);
        EXPECT_EQ(copy_of(r.children_in_family), 3);
        EXPECT_EQ(copy_of(r.spare_integer), -5);
        EXPECT_EQ(r.learner_birth_dates[0], zero_date);
        // The time of day is gone and the date is whole. The empty date in entry 2 stays empty and
        // isn't turned into a real day.
        EXPECT_EQ(r.learner_birth_dates[1], serial_of_date(QDate(2009, 5, 14)));
        EXPECT_EQ(r.learner_birth_dates[2], zero_date);
        EXPECT_EQ(r.learner_birth_dates[10], serial_of_date(QDate(2008, 1, 11)));
        // The 2046-byte layout has no spare values. They account for the 44 bytes by which the
        // intermediate record is longer, and they start at zero.
        EXPECT_TRUE(std::all_of(r.learner_spare_values.begin(), r.learner_spare_values.end(),
                                [](std::int32_t v) { return v == 0; }));
        EXPECT_EQ(r.spare_numbers, (std::array<std::int16_t, 4>{1, 2, 3, 4}));
    }
}

TEST_F(FamilyFile, IntermediateLayoutTakesOnlyTheSecondStep)
{
    auto family = old_family<family_record_2090>(2);
    // Entry 0 gets 99 to show that the second step clears it, while entries 1 to 10 must keep
    // their values of 1000 to 10000.
    for (std::size_t i = 0; i < family.learner_spare_values.size(); ++i)
        family.learner_spare_values.set(i, static_cast<std::int32_t>(i == 0 ? 99 : i * 1000));
    const QByteArray intermediate = record_bytes(family);
    write(in(folder(), QStringLiteral("Gsn_Cmp_random.txt")), intermediate);
    // The first step's marker is already there, so only the second step is due. Its old date must
    // survive, which shows that the step wasn't run or marked again.
    write(in(folder(), QStringLiteral("gsncmp_convert.2016")), "#2016-01-10#\r\n");

    open_data_files(QStringLiteral("GSN"), folder());

    // The kept copy equals the file as it was before the second step, including the 99 that the
    // new file no longer has.
    EXPECT_EQ(file_bytes(in(folder(), QStringLiteral("gsn_cmp_random.old"))), intermediate);
    EXPECT_EQ(file_bytes(in(folder(), QStringLiteral("gsncmp_convert.2016"))), "#2016-01-10#\r\n");
    EXPECT_EQ(file_bytes(in(folder(), QStringLiteral("gsncmp_convert2.2016"))), "#2026-02-03#\r\n");
    const QByteArray current = file_bytes(in(folder(), QStringLiteral("Gsn_Cmp_random.txt")));
    ASSERT_EQ(current.size(), 2120);
    EXPECT_EQ(slice(current, 588, 1252), slice(intermediate, 558, 1222));
    const family_record r = record_in(current, 1);
    EXPECT_EQ(r.learner_spare_values[0], 0);
    for (std::size_t i = 1; i <= 10; ++i)
        EXPECT_EQ(r.learner_spare_values[i], static_cast<std::int32_t>(i * 1000)) << i;
    EXPECT_EQ(r.spare_numbers, (std::array<std::int16_t, 4>{1, 2, 3, 4}));
}

TEST_F(FamilyFile, EmptyFolderGetsEmptyFilesAndBothMarkers)
{
    open_data_files(QStringLiteral("GSN"), folder());

    EXPECT_TRUE(keys::GSN.is_open());
    EXPECT_EQ(keys::GSN.record_count, 0);
    EXPECT_EQ(file_length(in(folder(), QStringLiteral("Gsn_Cmp_random.txt"))), 0);
    // An empty file goes through the steps like any other, so even here a kept copy of length 0
    // appears beside the two markers.
    EXPECT_EQ(file_length(in(folder(), QStringLiteral("gsn_cmp_random.old"))), 0);
    EXPECT_TRUE(file_exists(in(folder(), QStringLiteral("gsncmp_convert.2016"))));
    EXPECT_TRUE(file_exists(in(folder(), QStringLiteral("gsncmp_convert2.2016"))));
}

TEST_F(FamilyFile, FolderWithBothMarkersIsNotTouched)
{
    // A hundred bytes fit no record layout. With both markers present the contents must not be
    // judged or converted, so the bytes stay and no kept copy appears.
    write(in(folder(), QStringLiteral("Gsn_Cmp_random.txt")), QByteArray(100, 'x'));
    write(in(folder(), QStringLiteral("gsncmp_convert.2016")), "#2016-01-10#\r\n");
    write(in(folder(), QStringLiteral("gsncmp_convert2.2016")), "#2016-01-10#\r\n");

    open_data_files(QStringLiteral("GSN"), folder());

    EXPECT_EQ(file_bytes(in(folder(), QStringLiteral("Gsn_Cmp_random.txt"))), QByteArray(100, 'x'));
    EXPECT_FALSE(file_exists(in(folder(), QStringLiteral("gsn_cmp_random.old"))));
}

TEST_F(FamilyFile, FailedStepLeavesTheFolderToTryAgain)
{
    const QByteArray oldest = record_bytes(old_family<family_record_2046>(1));
    write(in(folder(), QStringLiteral("Gsn_Cmp_random.txt")), oldest);
    // The work file cannot be written where a folder of its name stands.
    ASSERT_TRUE(create_folder(in(folder(), QStringLiteral("gsn_cmp_random.new"))));

    open_data_files(QStringLiteral("GSN"), folder());

    // The file must still be in the oldest layout and carry no marker, because a marker without
    // its conversion would make the next opening skip that step.
    EXPECT_EQ(file_bytes(in(folder(), QStringLiteral("Gsn_Cmp_random.txt"))), oldest);
    EXPECT_FALSE(file_exists(in(folder(), QStringLiteral("gsncmp_convert.2016"))));
    EXPECT_FALSE(file_exists(in(folder(), QStringLiteral("gsncmp_convert2.2016"))));

    EXPECT_FALSE(keys::GSN.is_open());
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(u"COULD NOT BE CONVERTED"));

    // Not tried again in the same run; the next program start tries again.
    ASSERT_TRUE(delete_folder(in(folder(), QStringLiteral("gsn_cmp_random.new"))));
    // The obstacle is gone, but the failure is still remembered and the file stays closed.
    // forget_failed_conversions stands in for a program start, after which the same opening
    // converts the one record to 2120 bytes.
    open_data_files(QStringLiteral("GSN"), folder());
    EXPECT_FALSE(keys::GSN.is_open());
    forget_failed_conversions();
    open_data_files(QStringLiteral("GSN"), folder());

    EXPECT_EQ(file_length(in(folder(), QStringLiteral("Gsn_Cmp_random.txt"))), 2120);
    EXPECT_TRUE(file_exists(in(folder(), QStringLiteral("gsncmp_convert2.2016"))));
    EXPECT_EQ(keys::GSN.record_count, 1);
}

// A family whose records name it, with plausible numbers and dates.
family_record current_family(int n)
{
    // Starting from the blank record keeps all the numeric members not set here at zero. The
    // values must be believable, because the records help to tell the layout where the file length
    // alone can't.
    family_record r = blank_family_record();
    r.surname.set(QStringLiteral("FAMILY %1").arg(n));
    r.initials.set(QStringLiteral("A"));
    r.title.set(QStringLiteral("MR"));
    r.date_entered = serial_of_date(QDate(2016, 1, 10));
    r.family_status_code = 3;
    r.children_in_family = 2;
    r.learners_in_school = 1;
    r.learner_surnames[1].set(QStringLiteral("FAMILY %1").arg(n));
    r.learner_birth_dates.set(1, serial_of_date(QDate(2010, 4, 2)));
    return r;
}

// Families are numbered from 1, and a count of 0 gives an empty file.
QByteArray current_families(int count)
{
    QByteArray bytes;
    for (int n = 1; n <= count; ++n)
        bytes += record_bytes(current_family(n));
    return bytes;
}

// A file copied from another workstation comes without its markers: its length and records
// tell its layout.
TEST_F(FamilyFile, CurrentFileWithoutMarkersOnlyGetsItsMarkers)
{
    struct marker_case {
        const char* label;
        int families;
        bool first_marker;
    };
    // 209 families have the length of 212 in the 2090-byte layout.
    const marker_case cases[] = {
        {"two families, no marker", 2, false},
        {"two families, first marker", 2, true},
        {"209 families, no marker", 209, false},
        {"209 families, first marker", 209, true},
    };
    for (const marker_case& c : cases) {
        SCOPED_TRACE(c.label);
        // The file is still open from the case before and must be closed before it is replaced.
        // Markers and kept copy go as well, as otherwise a later case would find those an earlier
        // one created.
        close_data_file(keys::GSN.file_number);
        for (const char* name : {"gsncmp_convert.2016", "gsncmp_convert2.2016", "gsn_cmp_random.old"})
            delete_file(in(folder(), QString::fromLatin1(name)));
        const QByteArray current = current_families(c.families);
        write(in(folder(), QStringLiteral("Gsn_Cmp_random.txt")), current);
        if (c.first_marker)
            write(in(folder(), QStringLiteral("gsncmp_convert.2016")), "#2016-01-10#\r\n");

        open_data_files(QStringLiteral("GSN"), folder());

        // A file that is already current gets its missing markers and nothing else: the bytes stay
        // the same, and without a conversion there is no kept copy.
        EXPECT_EQ(file_bytes(in(folder(), QStringLiteral("Gsn_Cmp_random.txt"))), current);
        EXPECT_TRUE(file_exists(in(folder(), QStringLiteral("gsncmp_convert.2016"))));
        EXPECT_TRUE(file_exists(in(folder(), QStringLiteral("gsncmp_convert2.2016"))));
        EXPECT_FALSE(file_exists(in(folder(), QStringLiteral("gsn_cmp_random.old"))));
        EXPECT_EQ(keys::GSN.record_count, c.families);
    }
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(FamilyFile, EveryStepKeepsTheFileItStartedFrom)
{
    QByteArray oldest;
    for (std::int16_t learners : {1, 2, 3})
        oldest += record_bytes(old_family<family_record_2046>(learners));
    write(in(folder(), QStringLiteral("Gsn_Cmp_random.txt")), oldest);

    open_data_files(QStringLiteral("GSN"), folder());

    // The copies in the save folder carry the record length of the layout they hold, so those of
    // the two steps can't overwrite each other. The 2090 copy equals the .old file, which holds
    // only the last step's starting point.
    EXPECT_EQ(file_bytes(in(folder(), QStringLiteral("save\\gsn_cmp_random_2046.txt"))), oldest);
    const QByteArray intermediate = file_bytes(in(folder(), QStringLiteral("gsn_cmp_random.old")));
    EXPECT_EQ(intermediate.size(), 3 * 2090);
    EXPECT_EQ(file_bytes(in(folder(), QStringLiteral("save\\gsn_cmp_random_2090.txt"))), intermediate);
    EXPECT_EQ(keys::GSN.record_count, 3);
}

TEST_F(FamilyFile, FileOfNoKnownLayoutIsLeftClosedAndReportedOnce)
{
    // 3000 is a multiple of none of the record lengths 2046, 2090 and 2120, so the length alone
    // rules out every known layout.
    const QByteArray odd(3000, 'x');
    write(in(folder(), QStringLiteral("Gsn_Cmp_random.txt")), odd);

    open_data_files(QStringLiteral("GSN"), folder());
    // The second opening must leave the file closed again but add no second message, so the count
    // of one below covers both calls.
    open_data_files(QStringLiteral("GSN"), folder());

    EXPECT_EQ(file_bytes(in(folder(), QStringLiteral("Gsn_Cmp_random.txt"))), odd);
    EXPECT_FALSE(file_exists(in(folder(), QStringLiteral("gsncmp_convert.2016"))));
    EXPECT_FALSE(keys::GSN.is_open());
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(u"Gsn_Cmp_random.txt", Qt::CaseInsensitive));
}

// The oldest layout's conversion under each fault a failing device brings: both steps, their
// kept copies and markers are one change, so a failure in the second leaves the file in the
// oldest layout with no marker, and the next start converts it whole.
TEST_F(FamilyFile, AConversionUnderWriteFaultsLeavesEveryFileOldOrNew)
{
    // Another workstation adds or changes a family meanwhile, in the layout it finds.
    run_write_faults(
        {.name = "family_file_conversion",
         .road = [this](write_try& t) { t.write([&] { open_data_files(QStringLiteral("GSN"), folder()); }); },
         .prepare =
             [this] {
                 // The counts are those of the plain conversion test: one above the limit, one
                 // zero and one negative. A run therefore also goes through the correction of the
                 // learner count.
                 QByteArray oldest;
                 for (std::int16_t count : {12, 0, -3})
                     oldest += record_bytes(old_family<family_record_2046>(count));
                 write(in(folder(), QStringLiteral("Gsn_Cmp_random.txt")), oldest);
             },
         .shared_file = [this] { return in(folder(), QStringLiteral("Gsn_Cmp_random.txt")); },
         .record_length = int(sizeof(family_record))},
        root());
}

} // namespace

} // namespace tavro::test
