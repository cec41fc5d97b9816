/*
 * Checks the staff absence file: which position a date has in a record, how a day's mark and
 * reason are stored and shown, and how records are added, cleared and freed. A record holds a
 * staff code and, for each day position, a one-character mark and a two-character reason. The
 * tests on the fixture first write a whole file, then call the function and judge it by the
 * records or bytes read back. Adding and freeing work on the opened PRSAFW file, while the reset
 * is called without opening it first.
 */
#include "tests/attendance/attendance_test.h"

#include "common/records/staff_files.h"
#include "common/services/globals.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/staff_absences.h"

namespace tavro::test {

namespace {

using StaffAbsences = attendance_test;

// Positions start at 1, and a leap day moves the later dates up by one: 31 December is 365 in 2023
// and 366 in 2024.
TEST(StaffDayPosition, CountsTheDayOfItsYear)
{
    const struct {
        QDate date;
        int position;
    } cases[] = {
        {QDate(2024, 1, 1), 1},   {QDate(2024, 1, 31), 31},   {QDate(2024, 2, 1), 32},
        {QDate(2024, 2, 29), 60}, {QDate(2023, 12, 31), 365}, {QDate(2024, 12, 31), 366},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(staff_day_position(c.date), c.position);
    }
}

// First and last are both inside the month: December 2023 starts at 334 + 1 = 335 and ends at 335
// + 31 - 1 = 365.
TEST(StaffMonthSpan, GivesFirstLastAndDays)
{
    const struct {
        int month, year, first, last, days;
    } cases[] = {
        {12, 2023, 335, 365, 31}, {12, 2024, 336, 366, 31}, {2, 2024, 32, 60, 29},
        {2, 2023, 32, 59, 28},    {1, 2026, 1, 31, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month * 10000 + c.year);
        const staff_month span = staff_month_span(c.month, c.year);
        EXPECT_EQ(span.first, c.first);
        EXPECT_EQ(span.last, c.last);
        EXPECT_EQ(span.days, c.days);
    }
}

// " 7 " is trimmed and found as record 1. "12" becomes record 3 although record 2 has no code, so
// a free record is not taken over. The second call for "12" gives 3 again, which shows that the
// append also entered the code in the index.
TEST_F(StaffAbsences, EnsureAppendsAnEmptyRecordOnlyForANewCode)
{
    auto free_record = empty_absence_record(QString());
    write_absence_file({empty_absence_record(QStringLiteral("7")), free_record});
    open_staff_files(QStringLiteral("PRSAFW"), staff_folder());
    staff_absence_index index;
    index.build();

    EXPECT_EQ(ensure_staff_absence_record(QStringLiteral(" 7 "), index), 1);
    EXPECT_EQ(ensure_staff_absence_record(QStringLiteral("12"), index), 3);
    EXPECT_EQ(keys::PRSAFW.record_count, 3);
    EXPECT_EQ(ensure_staff_absence_record(QStringLiteral("12"), index), 3);

    const auto records = absence_records();
    ASSERT_EQ(records.size(), 3u);
    const staff_absence_record& added = records[2];
    EXPECT_EQ(added.staff_code.get(), "12   ");
    // A record has more positions than the 366 days of a leap year, and the spare ones must start
    // out empty too.
    for (int p = 1; p <= 370; ++p) {
        ASSERT_EQ(mark_at(added, p), ".") << p;
        ASSERT_EQ(reason_at(added, p), "..") << p;
    }
}

TEST_F(StaffAbsences, AnAppendTakesTheCountFromTheFileItFinds)
{
    write_absence_file({empty_absence_record(QStringLiteral("1"))});
    open_staff_files(QStringLiteral("PRSAFW"), staff_folder());
    staff_absence_index index;
    index.build();
    // Another workstation appends after the file was opened here.
    write_absence_file(
        {empty_absence_record(QStringLiteral("1")), empty_absence_record(QStringLiteral("2"))});

    // One record was there at opening, two are there now. Going by the old count would put "3"
    // over the other workstation's record 2; counting again places it at 3.
    EXPECT_EQ(ensure_staff_absence_record(QStringLiteral("3"), index), 3);
    const auto records = absence_records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].staff_code.get().trimmed(), "2");
    EXPECT_EQ(records[2].staff_code.get().trimmed(), "3");
}

// The mark is the first character of the trimmed text, so " u" stores "u" and the star of "a*" is
// not kept. A reason is filled up on the left to two characters, and of a longer one the last two
// stay: "3" becomes " 3" and "123" becomes "23". A day without a mark drops its reason, so " "
// with "5" stores "." and "..".
TEST(StoreStaffDay, EncodesMarksAndReasons)
{
    const struct {
        const char* text;
        const char* reason;
        const char* mark;
        const char* stored_reason;
    } cases[] = {
        {"a*", "3", "a", " 3"}, {"a", "", "a", ".."},    {"l*", " 2", "l", " 2"},  {"", "5", ".", ".."},
        {" ", "5", ".", ".."},  {"a*", "12", "a", "12"}, {"a*", "123", "a", "23"}, {" u", "  ", "u", ".."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "/" + c.reason);
        auto record = attendance_test::empty_absence_record(QStringLiteral("1"));
        store_staff_day(record, 40, QString::fromLatin1(c.text), QString::fromLatin1(c.reason));
        EXPECT_EQ(attendance_test::mark_at(record, 40), QString::fromLatin1(c.mark));
        EXPECT_EQ(attendance_test::reason_at(record, 40), QString::fromLatin1(c.stored_reason));
    }
}

// A stored reason shows as a star behind the mark: "l" with " 2" reads "l*". A reason without a
// mark reads as an absence, so "." with " 3" gives "a*". A lone "*" reads as "a", and an unknown
// mark such as "x" is shown as it stands.
TEST(ReadStaffDay, ShowsMarksAsTheGridDoes)
{
    const struct {
        const char* mark;
        const char* reason;
        const char* text;
        const char* shown_reason;
    } cases[] = {
        {".", "..", " ", "  "},  {" ", "..", " ", "  "},  {"*", "..", "a", "  "}, {"l", "..", "l", "  "},
        {"l", " 2", "l*", " 2"}, {".", " 3", "a*", " 3"}, {"x", "..", "x", "  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mark) + "/" + c.reason);
        auto record = attendance_test::empty_absence_record(QStringLiteral("1"));
        // The fields are set directly, so the reading is tried on marks whether or not
        // store_staff_day would write them.
        record.day_marks[9].set(QString::fromLatin1(c.mark));
        record.day_reasons[9].set(QString::fromLatin1(c.reason));
        const staff_day_cell cell = read_staff_day(record, 9);
        EXPECT_EQ(cell.text, QString::fromLatin1(c.text));
        EXPECT_EQ(cell.reason, QString::fromLatin1(c.shown_reason));
    }
}

// 1 December 2023 is position 335, so 334 must keep its mark and everything from 335 to 370 must
// be emptied, beyond the year's 365 days. Records with no code or with a ".." code are cleared
// like the others, and their codes stay.
TEST_F(StaffAbsences, ResetClearsToYearEndInEveryRecordAndKeepsTheOldFile)
{
    std::vector<staff_absence_record> records = {empty_absence_record(QStringLiteral("1")),
                                                 empty_absence_record(QString()),
                                                 empty_absence_record(QStringLiteral("..9"))};
    for (auto& r : records)
        for (int p = 1; p <= 370; ++p) {
            r.day_marks[static_cast<std::size_t>(p)].set(u"a");
            r.day_reasons[static_cast<std::size_t>(p)].set(u" 1");
        }
    write_absence_file(records);
    // Taken before the reset, so the copy in 'save' can be compared byte for byte with the old
    // file.
    const QByteArray before = file_bytes(absence_file());

    QString failure;
    ASSERT_TRUE(reset_staff_absences_to_year_end(QDate(2023, 12, 1), &failure)) << failure.toStdString();

    EXPECT_EQ(file_bytes(join_suite_path(staff_folder(), QStringLiteral("save\\prs_afw_random.txt"))),
              before);
    const auto after = absence_records();
    ASSERT_EQ(after.size(), 3u);
    for (const auto& r : after) {
        EXPECT_EQ(mark_at(r, 334), "a");
        EXPECT_EQ(reason_at(r, 334), " 1");
        for (int p = 335; p <= 370; ++p) {
            ASSERT_EQ(mark_at(r, p), ".") << p;
            ASSERT_EQ(reason_at(r, p), "..") << p;
        }
    }
    EXPECT_EQ(after[2].staff_code.get().trimmed(), "..9");
}

// A reset that cannot be made says why: a copy that cannot be kept in 'save' erases nothing,
// and a write that fails puts every cleared record back, in one message.
TEST_F(StaffAbsences, ResetThatFailsSaysWhyAndChangesNothing)
{
    // Position 340 lies after 1 December, so each record has a mark that the reset would clear.
    std::vector<staff_absence_record> records = {empty_absence_record(QStringLiteral("1")),
                                                 empty_absence_record(QStringLiteral("2"))};
    for (auto& r : records)
        r.day_marks[340].set(u"a");
    write_absence_file(records);
    const QByteArray before = file_bytes(absence_file());

    // A file named 'save' keeps the folder from being made, so the copy fails before any record is
    // touched.
    ASSERT_TRUE(write_file(join_suite_path(staff_folder(), QStringLiteral("save")), "a file in the way"));
    QString failure;
    EXPECT_FALSE(reset_staff_absences_to_year_end(QDate(2023, 12, 1), &failure));
    EXPECT_EQ(failure, "COULD NOT COPY " + absence_file() +
                           " TO 'SAVE'. NOTHING WAS ERASED.\r\n\r\nA FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME.");
    EXPECT_EQ(file_bytes(absence_file()), before);
    // The way has to be clear again, or the second attempt would stop at the copy and never reach
    // the records.
    ASSERT_TRUE(delete_file(join_suite_path(staff_folder(), QStringLiteral("save"))));

    failure.clear();
    // The third write fails, when the first record is already cleared. The equal bytes below
    // therefore prove that it was put back.
    inject_write_fault({ENOSPC, 3, true, -1}); // the copy, the first record, then the second
    EXPECT_FALSE(reset_staff_absences_to_year_end(QDate(2023, 12, 1), &failure));
    clear_write_fault();
    EXPECT_TRUE(failure.isEmpty()) << "the change says it itself";
    EXPECT_EQ(file_bytes(absence_file()), before);
    // The dialogs are not cleared in between, so this one message stands for both attempts: the
    // failed copy was reported through the failure text alone.
    ASSERT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs().texts()[0].startsWith("THE ATTENDANCE WAS NOT ERASED.")) << dialogs().texts()[0].toStdString();
    EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("prs_afw_random.txt")));
    EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("THE DISK IS FULL.")));
}

// A code that begins with ".." is marked for freeing. Its field is filled with five blanks but the
// record keeps its place, so "4" is still the second record.
TEST_F(StaffAbsences, FreeingBlanksOnlyCodesMarkedForIt)
{
    write_absence_file(
        {empty_absence_record(QStringLiteral("..4")), empty_absence_record(QStringLiteral("4"))});
    open_staff_files(QStringLiteral("PRSAFW"), staff_folder());
    free_marked_staff_absence_records();
    const auto after = absence_records();
    EXPECT_EQ(after[0].staff_code.get(), "     ");
    EXPECT_EQ(after[1].staff_code.get().trimmed(), "4");
}

} // namespace

} // namespace tavro::test
