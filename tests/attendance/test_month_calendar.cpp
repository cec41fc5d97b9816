/*
 * Checks the month calendar first as a grid of seven by seven text cells, then as a text file in a
 * given folder. Row 0 holds the weekday letters from Sunday on, rows 1 to 6 hold the weeks, and a
 * day's cell can carry bracketed notes after its number. The plain tests stay in memory; those on
 * the fixture go through the file functions.
 */
#include "tests/attendance/attendance_test.h"

#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/month_calendar.h"

#include <QDir>
#include <QTemporaryDir>

namespace tavro::test {

namespace {

using MonthCalendarFile = attendance_test;

// 1 March 2024 is a Friday, column 5. Day 31 lies 5 + 30 = 35 cells after the first Sunday place,
// five full weeks down, so it needs row 6, column 0.
TEST(MonthCalendar, FreshMarchTwentyTwentyFour)
{
    const month_calendar march = month_calendar::fresh(3, 2024);
    EXPECT_EQ(march.cell(0, 0), "S");
    EXPECT_EQ(march.cell(0, 1), "M");
    EXPECT_EQ(march.cell(0, 6), "S");
    EXPECT_EQ(march.cell(1, 4), "");
    EXPECT_EQ(march.cell(1, 5), "1");
    EXPECT_EQ(march.cell(1, 6), "2");
    EXPECT_EQ(march.cell(2, 0), "3");
    EXPECT_EQ(march.cell(6, 0), "31");
    EXPECT_EQ(march.cell(6, 1), "");
}

// The second argument is the weekday of day 1, counted from 1 for Sunday to 7 for Saturday.
TEST(MonthCalendar, DayPlacesFollowTheFirstWeekday)
{
    // Saturday 1 June 2024: day 1 closes row 1, day 2 opens row 2.
    const auto day1 = month_calendar::day_place(1, 7);
    const auto day2 = month_calendar::day_place(2, 7);
    EXPECT_EQ(day1.row, 1);
    EXPECT_EQ(day1.column, 6);
    EXPECT_EQ(day2.row, 2);
    EXPECT_EQ(day2.column, 0);
    EXPECT_EQ(month_calendar::fresh(6, 2024).cell(6, 0), "30");
}

TEST(MonthCalendar, NoteIsTheLetterAfterTheFirstBracket)
{
    EXPECT_EQ(month_calendar::note_of(QStringLiteral("16(P)(H)")), "P");
    EXPECT_EQ(month_calendar::note_of(QStringLiteral("16")), "");
    // A bracket with nothing after it gives an empty note.
    EXPECT_EQ(month_calendar::note_of(QStringLiteral("(")), "");
}

TEST(MonthCalendar, TextRoundTrips)
{
    month_calendar march = month_calendar::fresh(3, 2024);
    march.cell(4, 5) = QStringLiteral("22(V)");
    const month_calendar back = month_calendar::from_text(march.to_text());
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(back.cell(r, c), march.cell(r, c)) << r << "," << c;
}

TEST_F(MonthCalendarFile, SavedInAfrikaansAsOneQuotedLineInTheProgramFolder)
{
    month_calendar march = month_calendar::fresh(3, 2024);
    march.cell(3, 6) = QStringLiteral("16(P)(H)");

    // The process's working directory plays no part.
    QTemporaryDir elsewhere;
    const QString kept = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    QString failure;
    const bool written = write_month_calendar(program_folder, 3, 2024, true, march, &failure);
    // The working directory belongs to the whole process, so it is put back before an assertion
    // can end the test.
    QDir::setCurrent(kept);
    ASSERT_TRUE(written) << failure.toStdString();
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());

    const QString path = join_suite_path(program_folder, QStringLiteral("maand_kalender_MAART.2024"));
    // Tabs part the cells and carriage returns the rows, all inside one pair of quotes. Empty
    // cells keep their tabs, so five tabs come before day 1.
    QByteArray expected =
        "\"S\tM\tT\tW\tT\tF\tS\r\t\t\t\t\t1\t2\r3\t4\t5\t6\t7\t8\t9\r10\t11\t12\t13\t14\t15\t16(P)(H)"
        "\r17\t18\t19\t20\t21\t22\t23\r24\t25\t26\t27\t28\t29\t30\r31\t\t\t\t\t\t\"\r\n";
    EXPECT_EQ(file_bytes(path), expected);

    // Asking in English still finds the file saved under the Afrikaans month name; deleting takes
    // no language at all.
    const month_calendar_read english = read_month_calendar(program_folder, 3, 2024, false);
    ASSERT_TRUE(english.calendar);
    EXPECT_EQ(english.path, path);
    EXPECT_EQ(month_calendar::note_of(english.calendar->cell(3, 6)), "P");

    delete_month_calendar(program_folder, 3, 2024);
    EXPECT_FALSE(file_exists(path));
    EXPECT_FALSE(read_month_calendar(program_folder, 3, 2024, false).calendar);
}

TEST_F(MonthCalendarFile, AnUnwritableFolderIsNamed)
{
    QString failure;
    const QString missing = QStringLiteral("Q:\\NOWHERE");
    // The language flag is off, so the failure names the file with MARCH.
    EXPECT_FALSE(write_month_calendar(missing, 3, 2024, false, month_calendar::fresh(3, 2024), &failure));
    EXPECT_TRUE(failure.contains(QStringLiteral("maand_kalender_MARCH.2024"))) << failure.toStdString();
}

} // namespace

} // namespace tavro::test
