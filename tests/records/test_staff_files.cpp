/*
 * Checks what opening the staff random files does: a known key gets a file number and a record
 * count, a file of an older layout is converted or moved away, and an empty LURITS file is filled
 * from an earlier year or from a text file. The tests write raw bytes into a staff folder, call
 * open_staff_files and compare the bytes, the kept copies and the state under keys::. That state
 * is global, so later steps of a test build on earlier ones. Further tests add or clear single
 * records through the same keys.
 */
#include "tests/records/records_test.h"

#include "common/datafiles/random_file.h"
#include "common/records/staff_files.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "tests/support/other_workstation.h"

#include <QMap>
#include <QTemporaryDir>

#include <cstring>

namespace tavro::test {

namespace {

// These values stand apart from staff_file_keys(), so a record that changes its size, or a key
// that changes its place, shows up as a difference.
struct expected_key {
    const char* key;
    const char* file;
    int record_length;
};

// The staff keys in the order "*" opens them.
const expected_key expected_keys[] = {
    {"PRSALG", "prs_alg_random.txt", 4103}, {"PRSADD", "prs_add_random.txt", 195},
    {"PRSVAK", "prs_vak_random.txt", 1160}, {"PRSNME", "prs_nme_random.txt", 281},
    {"BHRLGM", "bhr_lgm_random.txt", 1077}, {"PRSAFW", "prs_afw_random.txt", 1118},
    {"PRSLNE", "prs_lne_random.txt", 325},  {"PRSSBI", "sbi_kde_random.txt", 50},
    {"PRSLURITS", "lurits_random.txt", 26},
};

// Copies the bytes instead of casting the pointer, as the offsets used below are often odd, such
// as 5 and 63. Both bytes must lie inside the array.
std::int16_t int16_at(const QByteArray& bytes, qsizetype at)
{
    std::int16_t n = 0;
    std::memcpy(&n, bytes.constData() + at, sizeof n);
    return n;
}

QByteArray padded(const char* text, int width)
{
    // The last argument cuts longer text, so the result has exactly the given width: "12" at width
    // 5 becomes "12" and three blanks.
    return QByteArray(text).leftJustified(width, ' ', true);
}

staff_additional_record_2016 old_additional(const char* code, std::int16_t level, const char* name)
{
    // One record of the 63-byte layout. Its dropped_text has no place in the current layout, and
    // the X put there lets a test see that it goes.
    auto r = zeroed_record<staff_additional_record_2016>();
    r.staff_code.set(QString::fromLatin1(code));
    r.post_level = level;
    r.preferred_name.set(QString::fromLatin1(name));
    r.passport_number.set(u"P-12345");
    r.work_permit_number.set(u"W-9");
    r.dropped_text.set(u"X");
    return r;
}

// Day i of the year has mark character m(i) and reason characters r(i).
char day_mark(int day)
{
    // Gives characters from '!' (33) up to 'z' (33 + 89 = 122), never a blank, so a filled day
    // cannot be mistaken for an empty one.
    return static_cast<char>('!' + day % 90);
}
QByteArray day_reason(int day)
{
    // The first letter changes daily and the second every 26 days, so no two days of a year share
    // a pair. Day 121 gives 121 % 26 = 17 and 121 / 26 = 4, which is "Re".
    return QByteArray(1, static_cast<char>('A' + day % 26)) + static_cast<char>('a' + day / 26 % 26);
}

QByteArray absence_2014(const char* code)
{
    // All the marks stand before all the reasons, which makes 5 + 360 + 2 * 360 = 1085 bytes a
    // record.
    QByteArray record = padded(code, 5);
    QByteArray reasons;
    for (int day = 1; day <= 360; ++day) {
        record += day_mark(day);
        reasons += day_reason(day);
    }
    return record + reasons;
}

} // namespace

class OpenStaffFiles : public staff_test {};

TEST_F(OpenStaffFiles, AllKeysOpenInTheirOrderInANewYearFolder)
{
    // The folder does not exist yet, so opening has to create it before it can create the files.
    staff_data_path = QStringLiteral("C:\\KORVANDIS\\STAFF\\P2027");
    working_year = QStringLiteral("2027");

    EXPECT_TRUE(open_staff_files(QStringLiteral("*")));

    EXPECT_TRUE(folder_exists(staff_data_path));
    ASSERT_EQ(staff_file_keys().size(), std::size(expected_keys));
    for (std::size_t i = 0; i < std::size(expected_keys); ++i) {
        const expected_key& expected = expected_keys[i];
        const staff_file_key& row = staff_file_keys()[i];
        SCOPED_TRACE(expected.key);
        EXPECT_STREQ(row.key, expected.key);
        EXPECT_EQ(row.state->record_length(), expected.record_length);
        EXPECT_EQ(file_length(in(staff_data_path, QLatin1String(expected.file))), 0);
        // File numbers are handed out in the order of the keys, without gaps, from
        // first_data_file_number on.
        EXPECT_EQ(row.state->file_number, first_data_file_number + static_cast<int>(i));
        EXPECT_TRUE(row.state->is_open());
        EXPECT_EQ(row.state->record_count, 0);
        // The registry is indexed by the file number itself, so the entry must name the same
        // folder and key as the staff table does.
        const open_file_entry& entry = open_file_registry()[static_cast<std::size_t>(row.state->file_number)];
        EXPECT_EQ(entry.folder, staff_data_path);
        EXPECT_EQ(entry.key, QLatin1String(expected.key));
    }
    // No additional file to convert yet: the upgrade is tried again at the next open, which
    // converts the empty file and leaves the kept copy behind.
    EXPECT_FALSE(file_exists(in(staff_data_path, QStringLiteral("prs_add_2016_random.txt"))));
    EXPECT_TRUE(open_staff_files(QStringLiteral("PRSADD")));
    EXPECT_TRUE(file_exists(in(staff_data_path, QStringLiteral("prs_add_2016_random.txt"))));
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(OpenStaffFiles, KeysAreComparedLetterForLetter)
{
    // An unknown key is no failure: the result is true and no file number is given out.
    EXPECT_TRUE(open_staff_files(QStringLiteral("prsalg")));
    for (const staff_file_key& row : staff_file_keys())
        EXPECT_EQ(row.state->file_number, 0) << row.key;

    EXPECT_TRUE(open_staff_files(QStringLiteral("PRSALG")));
    EXPECT_NE(keys::PRSALG.file_number, 0);
    EXPECT_EQ(keys::PRSALG.record_count, 5); // the sample school's staff
    EXPECT_EQ(keys::PRSADD.file_number, 0);

    // A second request closes the file and opens it again.
    EXPECT_TRUE(open_staff_files(QStringLiteral("PRSALG")));
    EXPECT_TRUE(keys::PRSALG.is_open());
    EXPECT_EQ(keys::PRSALG.record_count, 5);
}

TEST_F(OpenStaffFiles, RecordCountLeavesOutATrailingFragment)
{
    // The count is the length divided by 281 and rounded down. Half a record is 140.5 bytes, so
    // with rounding to the nearest the case of 141 extra bytes would count 3.
    const struct {
        int extra_bytes;
        int count;
    } cases[] = {{0, 2}, {140, 2}, {141, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra_bytes);
        write(staff_file(QStringLiteral("prs_nme_random.txt")), QByteArray(2 * 281 + c.extra_bytes, 'N'));
        open_staff_files(QStringLiteral("PRSNME"));
        EXPECT_EQ(keys::PRSNME.record_count, c.count);
    }
}

TEST_F(OpenStaffFiles, CloseAllAndForgetClearTheStaffFileNumbers)
{
    open_staff_files(QStringLiteral("*"));
    // Copied first, because forgetting the number sets the key's own field to 0.
    const int prsvak = keys::PRSVAK.file_number;
    forget_file_number(prsvak);
    EXPECT_EQ(keys::PRSVAK.file_number, 0);
    EXPECT_NE(keys::PRSALG.file_number, 0);

    // This value stands for all files at once instead of one file number.
    std::int16_t all = close_all_files;
    close_data_file(all);
    for (const staff_file_key& row : staff_file_keys())
        EXPECT_EQ(row.state->file_number, 0) << row.key;

    // Opened again to give the reset a number to clear; after the close above the field is already
    // 0.
    open_staff_files(QStringLiteral("PRSLURITS"));
    reset_file_number_globals();
    EXPECT_EQ(keys::PRSLURITS.file_number, 0);
}

TEST_F(OpenStaffFiles, StructureCheckRefusesAKeyOfTheNextLayout)
{
    const QString empty_folder = QStringLiteral("C:\\KORVANDIS\\STAFF\\P2030");
    ASSERT_TRUE(create_folder_path(empty_folder));

    // Without a general file the user is told to convert with the staff program.
    EXPECT_FALSE(open_staff_files(QStringLiteral("prs_new"), empty_folder));
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(
        dialogs().texts()[0].startsWith(u"THE FILE STRUCTURES OF THE STAFF DATA BASE HAVE CHANGED!\r\n\r\n"));
    EXPECT_TRUE(dialogs().texts()[0].endsWith(u"TO PERFORM THE STRUCTURE CHANGES ..."));
    dialogs().clear();

    ui_language_afrikaans = true;
    // In capitals here and in small letters above: the structure check refuses both, although the
    // keys of the files themselves are compared letter for letter.
    EXPECT_FALSE(open_staff_files(QStringLiteral("PRS_NEW"), empty_folder));
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].startsWith(u"DIE PERSONEEL DATABASIS SE LEêRSTRUKTURE HET VERANDER!"));
    dialogs().clear();

    // With one, silently.
    EXPECT_FALSE(open_staff_files(QStringLiteral("PRS_NEW"), staff_folder()));
    EXPECT_TRUE(dialogs().calls().empty());

    // The third argument lets the key pass in the very folder where it was refused above.
    EXPECT_TRUE(open_staff_files(QStringLiteral("PRS_NEW"), empty_folder, true));
    // The refusal does not apply to the timetable's data folder either, so the same call that
    // failed before now succeeds without the extra argument.
    timetable_data_path = empty_folder;
    EXPECT_TRUE(open_staff_files(QStringLiteral("PRS_NEW"), empty_folder));
    EXPECT_TRUE(dialogs().calls().empty());
}

class StaffAdditionalUpgrade : public staff_test {};

TEST_F(StaffAdditionalUpgrade, OldRecordsGrowTo195BytesAndTheOldFileIsKept)
{
    const QString path = staff_file(QStringLiteral("prs_add_random.txt"));
    const QString kept = staff_file(QStringLiteral("prs_add_2016_random.txt"));
    // The kept copy also serves as the mark that the upgrade has been done, so it must be gone for
    // the conversion to run.
    delete_file(kept);
    const QByteArray old =
        record_bytes(old_additional("12", 3, "Annie")) + record_bytes(old_additional("7", 1, "Ben"));
    write(path, old);

    open_staff_files(QStringLiteral("PRSADD"));

    EXPECT_EQ(file_bytes(kept), old);
    const QByteArray now = file_bytes(path);
    ASSERT_EQ(now.size(), 2 * 195);
    EXPECT_EQ(keys::PRSADD.record_count, 2);
    const QByteArray first = now.left(195);
    // The offsets follow the current layout: code 5, post level 2, name 25, passport 15, work
    // permit 15, text 1, number 2, text 30, numbers 54, text 46, together 195 bytes. Old fields
    // are carried over by meaning; fields that are new start as blanks where they hold text and as
    // zeros where they hold numbers.
    EXPECT_EQ(first.mid(0, 5), padded("12", 5));
    EXPECT_EQ(int16_at(first, 5), 3);
    EXPECT_EQ(first.mid(7, 25), padded("Annie", 25));
    EXPECT_EQ(first.mid(32, 15), padded("P-12345", 15));
    EXPECT_EQ(first.mid(47, 15), padded("W-9", 15));
    EXPECT_EQ(first.mid(62, 1), " "); // the old one-character text is dropped
    EXPECT_EQ(int16_at(first, 63), 0);
    EXPECT_EQ(first.mid(65, 30), padded("", 30));
    EXPECT_EQ(first.mid(95, 54), QByteArray(54, '\0'));
    EXPECT_EQ(first.mid(149, 46), padded("", 46));
    EXPECT_EQ(now.mid(195, 5), padded("7", 5));
    EXPECT_FALSE(file_exists(path + QStringLiteral(".new")));

    // Converted once only.
    open_staff_files(QStringLiteral("PRSADD"));
    EXPECT_EQ(file_bytes(path), now);
}

TEST_F(StaffAdditionalUpgrade, AFileAlreadyInTheCurrentLayoutIsOnlyMarked)
{
    const QString path = staff_file(QStringLiteral("prs_add_random.txt"));
    const QString kept = staff_file(QStringLiteral("prs_add_2016_random.txt"));
    delete_file(kept);
    // 585 bytes are three records of 195 but no whole number of 63-byte ones, so here the length
    // alone rules out the old layout.
    const QByteArray current(195 * 3, 'C');
    write(path, current);

    open_staff_files(QStringLiteral("PRSADD"));

    EXPECT_EQ(file_bytes(path), current);
    EXPECT_EQ(keys::PRSADD.record_count, 3);
    EXPECT_TRUE(file_exists(kept));
    // Once marked, a file of 21 records (also 65 old ones) is never taken for the old layout.
    write(path, QByteArray(195 * 21, 'C'));
    open_staff_files(QStringLiteral("PRSADD"));
    // A conversion would have read the 4095 bytes as 65 old records and left 65 * 195 = 12675.
    EXPECT_EQ(file_length(path), 195 * 21);
}

// 21 records of 195 bytes have the length of 65 old ones: the records decide.
TEST_F(StaffAdditionalUpgrade, TwentyOneCurrentRecordsAreNotTakenForSixtyFiveOldOnes)
{
    const QString path = staff_file(QStringLiteral("prs_add_random.txt"));
    const QString kept = staff_file(QStringLiteral("prs_add_2016_random.txt"));
    delete_file(kept);
    QByteArray current;
    for (int n = 1; n <= 21; ++n) {
        // Since 21 * 195 and 65 * 63 are both 4095, the length cannot decide. The records
        // therefore carry believable codes, names and categories, by which they can be recognised
        // as current ones.
        auto r = blank_staff_additional_record();
        r.staff_code.set(QString::number(n));
        r.post_level = 1;
        r.preferred_name.set(QStringLiteral("NAME %1").arg(n));
        r.highest_qualification_code = 2;
        r.staff_category.set(QStringLiteral("EDUCATOR"));
        current += record_bytes(r);
    }
    write(path, current);

    open_staff_files(QStringLiteral("PRSADD"));

    EXPECT_EQ(file_bytes(path), current);
    EXPECT_EQ(keys::PRSADD.record_count, 21);
    // The kept file has no content because nothing was converted; it only marks the file as dealt
    // with.
    EXPECT_EQ(file_length(kept), 0);
    EXPECT_TRUE(dialogs().calls().empty());

    // 65 old records of the same length are converted.
    delete_file(kept);
    QByteArray old;
    for (int n = 1; n <= 65; ++n)
        old += record_bytes(old_additional(QByteArray::number(n).constData(), 2, "Old"));
    write(path, old);
    open_staff_files(QStringLiteral("PRSADD"));
    // The same 4095 bytes in length, but with old records in them, grow to 65 records of 195, and
    // this time the kept file holds the original.
    EXPECT_EQ(file_length(path), 65 * 195);
    EXPECT_EQ(file_bytes(kept), old);
}

TEST_F(StaffAdditionalUpgrade, AFileOfNeitherLayoutIsReportedAndLeftAlone)
{
    // Three current records and part of a fourth: read as 63-byte records it would be garbled.
    const QString path = staff_file(QStringLiteral("prs_add_random.txt"));
    const QString kept = staff_file(QStringLiteral("prs_add_2016_random.txt"));
    delete_file(kept);
    // 595 bytes leave 10 over when divided by 195 and 28 over when divided by 63, so they fit
    // neither layout.
    const QByteArray damaged(195 * 3 + 10, 'C');
    write(path, damaged);

    open_staff_files(QStringLiteral("PRSADD"));

    EXPECT_EQ(file_bytes(path), damaged);
    // No mark is made, so the file does not pass for one already upgraded.
    EXPECT_FALSE(file_exists(kept));
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(u"prs_add_random.txt")) << dialogs().texts()[0].toStdString();
}

TEST_F(OpenStaffFiles, SubjectsFileOfTheOldLayoutMovesToTheSaveFolder)
{
    // Both cases write the same 2320 bytes, so only the day of the file can tell the layouts
    // apart: 17 April 2017 is the last day that counts as old.
    const struct {
        QDate day;
        bool moved;
    } cases[] = {{QDate(2017, 4, 17), true}, {QDate(2017, 4, 18), false}};
    const QString path = staff_file(QStringLiteral("prs_vak_random.txt"));
    const QString saved = staff_file(QStringLiteral("save\\prs_vak_random.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        // Clears away what the first case moved here; the second case expects no saved file.
        delete_folder(staff_file(QStringLiteral("save")));
        const QByteArray old(1160 * 2, 'V');
        write(path, old);
        // Set after the write, which gives the file a new date of its own.
        set_file_day(path, c.day);

        open_staff_files(QStringLiteral("PRSVAK"));

        // After a move the key stands on a new, empty file under the old name, hence a count of 0.
        EXPECT_EQ(keys::PRSVAK.record_count, c.moved ? 0 : 2);
        EXPECT_EQ(file_length(path), c.moved ? 0 : 2 * 1160);
        EXPECT_EQ(file_bytes(saved), c.moved ? old : QByteArray());
    }
}

class StaffAbsenceUpgrade : public staff_test {
protected:
    static QString folder_2015() { return QStringLiteral("C:\\KORVANDIS\\STAFF\\P2015"); }
};

TEST_F(StaffAbsenceUpgrade, Before2016The2014LayoutIsConvertedDayByDay)
{
    // The year has to be set as well as the folder: in the fixture's own working year the same old
    // layout is left as it is, as the next test shows.
    working_year = QStringLiteral("2015");
    const QString path = in(folder_2015(), QStringLiteral("prs_afw_random.txt"));
    const QString kept = in(folder_2015(), QStringLiteral("prs_afw_2014_random.txt"));
    const QByteArray old = absence_2014("7") + absence_2014("12345");
    ASSERT_EQ(old.size(), 2 * 1085);
    write(path, old);

    open_staff_files(QStringLiteral("PRSAFW"), folder_2015());

    EXPECT_EQ(file_bytes(kept), old);
    EXPECT_EQ(keys::PRSAFW.record_count, 2);
    const QByteArray now = file_bytes(path);
    ASSERT_EQ(now.size(), 2 * 1118);
    const QByteArray first = now.left(1118);
    EXPECT_EQ(first.left(5), padded("7", 5));
    // A current record has room for 371 days, 0 to 370: marks from byte 5 and two-byte reasons
    // from 5 + 371 = 376, which makes 376 + 742 = 1118 bytes. The old layout knows only days 1 to
    // 360, so day 0 and days 361 to 370 must come out blank.
    for (int day = 0; day <= 370; ++day) {
        SCOPED_TRACE(day);
        const bool filled = day >= 1 && day <= 360;
        EXPECT_EQ(first[5 + day], filled ? day_mark(day) : ' ');
        EXPECT_EQ(first.mid(376 + 2 * day, 2), filled ? day_reason(day) : QByteArray("  "));
    }
    // Day 121 is the first day of the second blocks.
    EXPECT_EQ(first[5 + 121], old[5 + 120]);
    // The old record starts at day 1, so day 121 is its entry 120, at 5 + 360 + 240 = 605. The new
    // record counts from day 0 and has it at 376 + 242 = 618.
    EXPECT_EQ(first.mid(376 + 242, 2), old.mid(605, 2));
    EXPECT_EQ(now.mid(1118, 5), padded("12345", 5));

    open_staff_files(QStringLiteral("PRSAFW"), folder_2015());
    EXPECT_EQ(file_bytes(path), now);
}

TEST_F(StaffAbsenceUpgrade, From2016OnTheFileIsNeverConverted)
{
    const QString path = staff_file(QStringLiteral("prs_afw_random.txt"));
    const QByteArray old = absence_2014("7");
    write(path, old);

    // One 2014 record of 1085 bytes is too short for a current one of 1118, yet the file stays
    // untouched and no copy of it is made.
    open_staff_files(QStringLiteral("PRSAFW"));

    EXPECT_EQ(file_bytes(path), old);
    EXPECT_FALSE(file_exists(staff_file(QStringLiteral("prs_afw_2014_random.txt"))));
}

TEST_F(StaffAbsenceUpgrade, AKeptCopyOfTheWorkingYearIsPutBackConverted)
{
    const QString path = staff_file(QStringLiteral("prs_afw_random.txt"));
    const QString kept = staff_file(QStringLiteral("prs_afw_2014_random.txt"));
    const QByteArray current(1118, 'Z');
    const QByteArray old = absence_2014("9");

    // A copy from another year stays where it is.
    write(path, current);
    write(kept, old);
    // The day of the kept file is what ties it to a working year: this one in 2025 is passed over,
    // the one in 2026 set below is taken.
    set_file_day(kept, QDate(2025, 6, 1));
    open_staff_files(QStringLiteral("PRSAFW"));
    EXPECT_EQ(file_bytes(path), current);
    EXPECT_EQ(file_bytes(kept), old);

    set_file_day(kept, QDate(2026, 3, 2));
    open_staff_files(QStringLiteral("PRSAFW"));

    const QByteArray now = file_bytes(path);
    // The converted copy takes the place of the current file rather than being added to it, so one
    // record remains.
    ASSERT_EQ(now.size(), 1118);
    EXPECT_EQ(keys::PRSAFW.record_count, 1);
    EXPECT_EQ(now.left(5), padded("9", 5));
    // Day 200 has its mark at 5 + 200 and its reason at 376 + 2 * 200.
    EXPECT_EQ(now[5 + 200], day_mark(200));
    EXPECT_EQ(now.mid(376 + 400, 2), day_reason(200));
    // The copy must leave this place: its day still lies in the working year, so another open
    // would put it back over newer entries.
    EXPECT_FALSE(file_exists(kept));
    EXPECT_EQ(file_bytes(staff_file(QStringLiteral("save\\prs_afw_2014_random.txt"))), old);
    // The replaced file goes to the save folder beside the old copy, so neither set of absences is
    // lost.
    EXPECT_EQ(file_bytes(staff_file(QStringLiteral("save\\prs_afw_random.txt"))), current);
}

class LuritsStaffFile : public staff_test {};

TEST_F(LuritsStaffFile, AnEmptyFileImportsTheIdentifierFileUpToABadLine)
{
    // A line gives an identity number, a second number and two small integers, with or without
    // quotes. The x in the third line is no integer and ends the import, so the good fourth line
    // is not taken either.
    write(staff_file(QStringLiteral("lurits_staffid.txt")), "\"8001015009087\",\"123456789\",1,2\r\n"
                                                            "8502020084082012,98765,\"3\",-4\r\n"
                                                            "\"9003030123085\",\"555\",x,6\r\n"
                                                            "\"7004045123081\",\"111\",7,8\r\n");

    open_staff_files(QStringLiteral("PRSLURITS"));

    EXPECT_EQ(keys::PRSLURITS.record_count, 2);
    const QByteArray bytes = file_bytes(staff_file(QStringLiteral("lurits_random.txt")));
    ASSERT_EQ(bytes.size(), 2 * 26);
    // A record is 13 + 9 characters and two 16-bit numbers, 26 bytes, so the second one starts at
    // byte 26.
    EXPECT_EQ(bytes.mid(0, 13), "8001015009087");
    EXPECT_EQ(bytes.mid(13, 9), "123456789");
    EXPECT_EQ(int16_at(bytes, 22), 1);
    EXPECT_EQ(int16_at(bytes, 24), 2);
    EXPECT_EQ(bytes.mid(26, 13), "8502020084082"); // cut to 13
    EXPECT_EQ(bytes.mid(39, 9), padded("98765", 9));
    EXPECT_EQ(int16_at(bytes, 48), 3);
    EXPECT_EQ(int16_at(bytes, 50), -4);
}

TEST_F(LuritsStaffFile, AnEmptyFileTakesLastYearsRecords)
{
    // The year stands twice in the path: both are last year's; a year the school skipped has no
    // folder, and the newest year before that has the file gives it.
    const QString folder = QStringLiteral("C:\\DATA2026\\STAFF\\P2026");
    const QString last_year = QStringLiteral("C:\\DATA2024\\STAFF\\P2024");
    const QByteArray records = QByteArray(26, 'L') + QByteArray(26, 'M');
    write(in(last_year, QStringLiteral("lurits_random.txt")), records);
    // This file has one valid line. Finding two records afterwards shows that those of the earlier
    // year are preferred and that the text file is not added to them.
    write(in(folder, QStringLiteral("lurits_staffid.txt")), "\"1\",\"2\",3,4\r\n");

    open_staff_files(QStringLiteral("PRSLURITS"), folder);

    EXPECT_EQ(keys::PRSLURITS.record_count, 2);
    EXPECT_TRUE(keys::PRSLURITS.is_open());
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("lurits_random.txt"))), records);
    // Reading through the key shows that it stands open on the copied contents and not on the
    // empty file it met first.
    ASSERT_TRUE(keys::PRSLURITS.read(2));
    EXPECT_EQ(keys::PRSLURITS.record.id_number.get(), QString(13, u'M'));
}

TEST_F(LuritsStaffFile, WithoutLastYearOrTheIdentifierFileItStaysEmpty)
{
    open_staff_files(QStringLiteral("PRSLURITS"));
    EXPECT_EQ(keys::PRSLURITS.record_count, 0);
    // Having nothing to import is no failure: the key stays open on an empty file.
    EXPECT_TRUE(keys::PRSLURITS.is_open());
    EXPECT_EQ(file_length(staff_file(QStringLiteral("lurits_random.txt"))), 0);
}

class StaffSubjectRecord : public staff_test {};

TEST_F(StaffSubjectRecord, EnsureFindsTheFirstOrAppendsOneEmptyRecord)
{
    auto subject_record = [](const char* code, char fill) {
        auto r = zeroed_record<staff_subjects_record>();
        // Filling the whole record with a letter makes it possible to tell the first record of
        // member 5 from the third, which has the same code.
        std::memset(static_cast<void*>(&r), fill, sizeof r);
        r.staff_code.set(QString::fromLatin1(code));
        return record_bytes(r);
    };
    const QString path = staff_file(QStringLiteral("prs_vak_random.txt"));
    const QByteArray three = subject_record("5", 'a') + subject_record("9", 'b') + subject_record("5", 'c');
    write(path, three);

    // The blanks around the code are ignored. The test opens nothing itself, so the call must also
    // see to it that the file is open.
    ensure_staff_subject_record(QStringLiteral(" 5 "));
    // The first of the two records for member 5 is made current, not the third.
    EXPECT_EQ(keys::PRSVAK.current_record, 1);
    EXPECT_EQ(keys::PRSVAK.record.subject_code[1].get(), QString(8, u'a'));
    EXPECT_EQ(file_bytes(path), three);

    ensure_staff_subject_record(QStringLiteral("12"));
    EXPECT_EQ(keys::PRSVAK.record_count, 4);
    EXPECT_EQ(keys::PRSVAK.current_record, 4);
    const QByteArray added = file_bytes(path).mid(3 * 1160);
    ASSERT_EQ(added.size(), 1160);
    EXPECT_EQ(added.left(5), padded("12", 5));
    // The new record is empty in the sense of its fields: 528 + 198 characters of blanks, 264
    // bytes of zeros, 121 blanks and 44 bytes of zeros, which with the code's 5 make 1160. Zeros
    // throughout would leave text fields without their blanks.
    EXPECT_EQ(added.mid(5, 528 + 198), QByteArray(528 + 198, ' '));
    EXPECT_EQ(added.mid(731, 264), QByteArray(264, '\0'));
    EXPECT_EQ(added.mid(995, 121), QByteArray(121, ' '));
    EXPECT_EQ(added.mid(1116, 44), QByteArray(44, '\0'));

    // The record added by the call before is now found, so asking twice adds one record only.
    ensure_staff_subject_record(QStringLiteral("12"));
    EXPECT_EQ(keys::PRSVAK.record_count, 4);
    EXPECT_EQ(file_length(path), 4 * 1160);
}

// Two workstations giving the same members a subject record at one moment add each once.
TEST_F(StaffSubjectRecord, TwoWorkstationsEnsuringAtOnceAddEachMemberOnce)
{
    constexpr int members = 40;
    constexpr int rounds = 10;
    const QString path = staff_file(QStringLiteral("prs_vak_random.txt"));
    const auto ensure_all = [] {
        // Dropping the file numbers makes the calls that follow open the file anew, as a
        // workstation just starting on it would.
        release_all_file_numbers();
        for (int i = 1; i <= members; ++i)
            ensure_staff_subject_record(QString::number(i));
    };
    QTemporaryDir runtime;
    // The two sides move in step: the other waits at its first reached() until the file is reset,
    // runs ensure_all alongside this one, then waits at the second until the records are counted.
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        for (int round = 0; round < rounds; ++round) {
            self.reached();
            ensure_all();
            self.reached();
        }
    });
    int doubled = 0;
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(other.await_reached());
        // Numbers from the round before are given up before the file beneath them is written anew.
        release_all_file_numbers();
        auto first = zeroed_record<staff_subjects_record>();
        // Member 999 is not among the 40, so the round starts on a file that already holds a
        // record, and this one must survive as well.
        first.staff_code.set(u"999");
        write(path, record_bytes(first));
        other.go_on();
        ensure_all();
        ASSERT_TRUE(other.await_reached());
        const QByteArray bytes = file_bytes(path);
        QMap<QByteArray, int> count;
        for (qsizetype at = 0; at + 1160 <= bytes.size(); at += 1160)
            ++count[bytes.mid(at, 5).trimmed()];
        // With 41 different codes in 41 * 1160 = 47560 bytes there is no room for a double and
        // none can be missing. The counts of the first and last member check both ends of the
        // walk.
        if (count.size() != members + 1 || count.value("1") != 1 || count.value(QByteArray::number(members)) != 1 ||
            bytes.size() != (members + 1) * 1160)
            ++doubled;
        other.go_on();
    }
    EXPECT_TRUE(other.finished());
    EXPECT_EQ(doubled, 0);
}

TEST_F(StaffSubjectRecord, ClearingTheAdditionalRecordKeepsTheQualificationCodes)
{
    open_staff_files(QStringLiteral("PRSADD"));
    // Makes the second record current; the clearing below takes no argument and works on that one.
    ASSERT_TRUE(keys::PRSADD.read(2));
    auto& r = keys::PRSADD.record;
    r.highest_qualification_code = 3;
    r.education_type.set(u"2");
    r.staff_category.set(u"EDUCATOR");
    // The codes are set in memory only. They are found in the file afterwards because the clearing
    // writes the record back with these three groups left in it.
    r.professional_qualification_codes.set(1, 4);
    r.academic_qualification_codes.set(2, 5);
    r.qualification_detail_codes.set(8, 6);

    clear_staff_additional_record();

    const QByteArray record = file_bytes(staff_file(QStringLiteral("prs_add_random.txt"))).mid(195, 195);
    ASSERT_EQ(record.size(), 195);
    EXPECT_EQ(record.left(5), padded("", 5));
    EXPECT_EQ(int16_at(record, 5), 0);
    EXPECT_EQ(record.mid(7, 56), padded("", 56));
    // The highest qualification code, set to 3 above, does not survive; what is kept are the three
    // groups of codes below.
    EXPECT_EQ(int16_at(record, 63), 0);
    EXPECT_EQ(record.mid(65, 30), padded("", 30));
    // Each group has nine 16-bit entries, 0 to 8, in 18 bytes, so the groups start at 95, 113 and
    // 131. Entry 8 of the last one, at 131 + 16 = 147, is the final number before the text at 149.
    EXPECT_EQ(int16_at(record, 95 + 2), 4);
    EXPECT_EQ(int16_at(record, 113 + 4), 5);
    EXPECT_EQ(int16_at(record, 131 + 16), 6);
    EXPECT_EQ(record.mid(149), padded("", 46));
}

} // namespace tavro::test
