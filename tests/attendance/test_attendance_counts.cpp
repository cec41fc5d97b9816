/*
 * Tests the counting beneath the attendance reports: week numbers, school days from calendar
 * files, plain weekdays, a learner's absences and the lookup of a learner's record. The calendar
 * tests run in 2024, a leap year, and the absence tests switch working_year to 2026, because marks
 * are stored by day of the year. Expected totals can be checked by hand against the calendar of
 * the year in use.
 */
#include "tests/attendance/learner_attendance_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/attendance_counts.h"

namespace tavro::test {

namespace {

class AttendanceCounts : public learner_attendance_test {
protected:
    void SetUp() override
    {
        learner_attendance_test::SetUp();
        // count_school_days takes months and days but no year, so the year has to be in place
        // before a test calls it.
        working_year = QStringLiteral("2024");
        general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2024");
        ui_language_afrikaans = false;
    }
};

TEST(SundayWeekNumber, CountsWeeksFromTheWeekOfTheFirstOfJanuary)
{
    // 1 January 2026 is a Thursday: Sunday 4 January starts week 2.
    EXPECT_EQ(sunday_week_number(QDate(2026, 1, 1)), 1);
    EXPECT_EQ(sunday_week_number(QDate(2026, 1, 3)), 1);
    EXPECT_EQ(sunday_week_number(QDate(2026, 1, 4)), 2);
    // Both weeks count, so dates within one week give 1 even when reversed. From 13 back to 2
    // March the week number falls by one, and -1 + 1 gives 0.
    EXPECT_EQ(attendance_week_count(QDate(2026, 3, 2), QDate(2026, 3, 6)), 1);
    EXPECT_EQ(attendance_week_count(QDate(2026, 3, 6), QDate(2026, 3, 2)), 1);
    EXPECT_EQ(attendance_week_count(QDate(2026, 3, 13), QDate(2026, 3, 2)), 0);
}

TEST_F(AttendanceCounts, SchoolDaysFollowTheCalendarCells)
{
    write_calendar(program_folder, 3, 2024, false, {29}); // Good Friday: row 5, column 5
    write_calendar(program_folder, 6, 2024, false, {3});  // June begins on a Saturday
    // The calendar for May exists only in the general folder, so its case passes only if that
    // folder is searched too.
    write_calendar(general_data_path, 5, 2024, false);
    const struct {
        const char* label;
        int from_month, from_day, to_month, to_day, days;
    } cases[] = {
        {"March without Good Friday", 3, 1, 3, 31, 20},
        {"to day before from day", 3, 20, 3, 10, 0},
        {"one week of March", 3, 4, 3, 10, 5},
        {"June read at the right cells", 6, 1, 6, 30, 19},
        {"May from the general folder", 5, 1, 5, 31, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(count_school_days(c.from_month, c.from_day, c.to_month, c.to_day), c.days);
    }
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(AttendanceCounts, AMonthWithoutACalendarIsReportedAndCountsNothing)
{
    write_calendar(program_folder, 5, 2024, false);
    write_calendar(program_folder, 7, 2024, false);
    write_calendar(program_folder, 6, 2024, true); // the Afrikaans name is not looked for
    // May and July have 23 weekdays each. June adds nothing, but the count goes on to July after
    // reporting it.
    EXPECT_EQ(count_school_days(5, 1, 7, 31), 23 + 23);
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().calls()[0].text, "MONTH CALENDAR for JUNE DOES NOT EXIST - SEE TAVRO-BEHAVIOUR !");
    EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::none);

    dialogs().clear();
    EXPECT_EQ(count_school_days(5, 1, 3, 31), 0);
    EXPECT_TRUE(dialogs().calls().empty()) << "a to month before the from month reads nothing";
}

TEST_F(AttendanceCounts, WeekdaysFromToAreCountedByDayOfTheYear)
{
    // No calendar is read here, so Good Friday counts and March gives 21 where the school-day
    // count gives 20. The next line spans a Saturday and Sunday only.
    EXPECT_EQ(count_weekdays(QDate(2024, 3, 1), QDate(2024, 3, 31)), 21);
    EXPECT_EQ(count_weekdays(QDate(2024, 3, 2), QDate(2024, 3, 3)), 0);
    EXPECT_EQ(count_weekdays(QDate(2024, 3, 10), QDate(2024, 3, 1)), 0);
}

TEST_F(AttendanceCounts, AbsencesCountOnlyAbsentMarksOnWeekdays)
{
    working_year = QStringLiteral("2026");
    // Monday 2 March 2026 is day 61; Saturday 7 March is day 66.
    const QDate from(2026, 3, 2);
    const QDate to(2026, 3, 13);
    // Day 62 is a Tuesday inside the period. "a" and "2" always count there; "l", "u" and "s" need
    // the late box, and an export run overrides that box. Capital "A" is no absence mark. Days 60
    // and 73 lie just outside 2 to 13 March, and day 66 is a Saturday within it.
    const struct {
        const char* mark;
        int day;
        bool late_box;
        bool export_run;
        int absent;
    } cases[] = {
        {"a", 62, false, false, 1}, {"2", 62, false, false, 1}, {"l", 62, false, false, 0},
        {"l", 62, true, false, 1},  {"u", 62, true, false, 1},  {"s", 62, true, false, 1},
        {"s", 62, true, true, 0},   {"A", 62, true, false, 0},  {".", 62, true, false, 0},
        {" ", 62, true, false, 0},  {"a", 66, false, false, 0}, {"a", 60, false, false, 0},
        {"a", 73, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mark) + " on day " + std::to_string(c.day));
        auto record = zeroed_record<learner_attendance_record>();
        blank_members(record, &learner_attendance_record::SD_JAAR);
        record.SD_JAAR[static_cast<std::size_t>(c.day)].set(QString::fromLatin1(c.mark));
        EXPECT_EQ(count_learner_absences(&record, from, to, std::nullopt, {c.late_box, c.export_run}),
                  c.absent);
    }
    // A learner without a record is passed as null and has no absences.
    EXPECT_EQ(count_learner_absences(nullptr, from, to, std::nullopt, {}), 0);
}

TEST_F(AttendanceCounts, AnAdmissionInTheYearAfterFromMovesTheStart)
{
    working_year = QStringLiteral("2026");
    auto record = zeroed_record<learner_attendance_record>();
    blank_members(record, &learner_attendance_record::SD_JAAR);
    // The marks fall on 2, 3 and 6 March. Admission on 4 March leaves only the last; an admission
    // in 2025 leaves all three; one on 20 March, after the period, leaves none.
    for (int d : {61, 62, 65})
        record.SD_JAAR[static_cast<std::size_t>(d)].set(u"a");
    const QDate from(2026, 3, 2);
    const QDate to(2026, 3, 13);
    EXPECT_EQ(count_learner_absences(&record, from, to, QDate(2026, 3, 4), {}), 1);
    EXPECT_EQ(count_learner_absences(&record, from, to, QDate(2025, 3, 4), {}), 3);
    EXPECT_EQ(count_learner_absences(&record, from, to, QDate(2026, 3, 20), {}), 0);
}

TEST_F(AttendanceCounts, TheIndexFindsTheFirstRecordOfANumberByItsSingleText)
{
    // A number whose single text is a whole number is that number's learner (1234567.75 prints
    // "1234568"); large and broken numbers compare by text too.
    const float numbers[] = {7, 12.5f, 7, 1234567.75f, 2e7f, -3};
    QByteArray bytes;
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        auto r = zeroed_record<learner_attendance_record>();
        r.SD_T_NR = numbers[i];
        blank_members(r, &learner_attendance_record::SD_JAAR);
        // Each record carries its own position in day 1, which shows below that record_of returned
        // the right record and not just one with an equal number.
        r.SD_JAAR[1].set(QString::number(i + 1));
        bytes += record_bytes(r);
    }
    ASSERT_TRUE(create_folder_path(grade_folder("9")));
    ASSERT_TRUE(write_file(join_suite_path(grade_folder("9"), QStringLiteral("sb_random.txt")), bytes));
    // The index is built from the open attendance file, so opening comes before build.
    open_data_files(QStringLiteral("S_B"), grade_folder("9"));
    const struct {
        double number;
        int record;
    } cases[] = {{7, 1}, {12.5, 2}, {1234568, 4}, {1234567.75, 4}, {2e7, 5}, {20000001, 5}, {-3, 6}, {8, 0}};
    // Kept in memory, and too large to keep: read again when asked for.
    for (const std::size_t kept : {learner_attendance_index::default_kept_bytes, std::size_t{0}}) {
        learner_attendance_index index;
        index.build(kept);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.number) + " kept " + std::to_string(kept));
            EXPECT_EQ(index.find(c.number), c.record);
            const learner_attendance_record* record = index.record_of(c.number);
            // Position 0 means not found, as for 8, and must go with a null record.
            ASSERT_EQ(record != nullptr, c.record > 0);
            if (record) {
                EXPECT_EQ(record->SD_JAAR[1].get(), QString::number(c.record));
            }
        }
    }
}

} // namespace

} // namespace tavro::test
