/*
 * Prints the averages report of one subject on the recording printer and checks the text it
 * leaves, without opening the averages window. The fixture fixes the date, time and system name,
 * because the whole printout is compared with a stored text. Each test writes its averages records
 * first, then calls subject(), which loads the shares and the shared average grid from those
 * files, and then begins the print job. The last test checks the number field on its own, without
 * a school.
 */
#include "tests/mark_lists/grade_averages_test.h"

#include "common/datafiles/open_data_files.h"
#include "common/marks/grade_averages.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/end_report.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "platform/clock.h"
#include "ruvavo/mark_lists/grade_averages_data.h"
#include "ruvavo/mark_lists/grade_averages_report.h"
#include "tests/support/golden.h"

#include <QDate>
#include <QTime>

namespace tavro::test {

namespace {

class GradeAveragesReport : public grade_averages_test {
protected:
    void SetUp() override
    {
        grade_averages_test::SetUp();
        set_fixed_today(QDate(2013, 11, 20));
        set_fixed_time(QTime(10, 15, 0));
        windows_name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        make_grade(2013);
        school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
        write_four_cycles({1, 1, 1, 1});
    }

    // The subject as the window hands it over, with the files the window leaves open.
    grade_averages_subject subject(const char* total)
    {
        // The cycle definition must already be written, since the year and promotion mark shares
        // are worked out from it here.
        const averages_shares shares = load_cycle_shares();
        open_data_files(QStringLiteral("PI2"), grade_year_path);
        open_data_files(QStringLiteral("GEMDTA"), grade_year_path);
        // This fills the shared grid from the averages file, so records written after this call
        // would not reach the report.
        fill_average_grid_from_file(vak_gem_grid());
        grade_averages_subject s;
        s.code = QStringLiteral("WIS");
        s.name = QStringLiteral("WISKUNDE");
        s.total = QLatin1String(total);
        s.year_mark_share = shares.year_mark_share;
        s.promotion_mark_share = shares.promotion_mark_share;
        // The callback holds the fixture's address and gathers the titles the report shows, so the
        // subject must not outlive the test.
        s.show_title = [this](const QString& t) { titles << t; };
        return s;
    }

    QStringList titles;
};

// 300 learners in each of the four cycles of a subject out of 150: cycle 1 averages 90 (60 %),
// the others 50; the year mark counts 900 and the promotion mark 1200 without cutting a digit.
TEST_F(GradeAveragesReport, FourCyclesOfWeightOneOnTheRecordingPrinter)
{
    write_averages(
        {averages("WIS", "T", 1, {{1, 300, 27000}, {2, 300, 15000}, {3, 300, 15000}, {4, 300, 15000}})});
    const grade_averages_subject s = subject("150");
    begin_print_job();
    print_job_state[0] = -1;
    print_grade_averages_report(s);
    end_report();

    EXPECT_TRUE(matches_golden(printed().text(), QStringLiteral("mark_lists/grade_averages_report.txt")));
    EXPECT_TRUE(printed().text().contains(QStringLiteral("GRADE AVERAGES : 11/2013")))
        << "headed by its title";
    EXPECT_EQ(titles, QStringList{"WISKUNDE"});
    const QString text = printed().text();
    // Four equal weights give 25 each, so the year mark is 75 and each of its three cycles a third
    // of it, 33.3. The totals add up the same way: 27000 + 15000 + 15000 = 57000, and cycle 4
    // brings that to 72000.
    for (const char* expected : {"(33.3)", "YEARMARK (75.0)", "SK4 (25.0)", "PROMOTION MARK (100.0\"",
                                 " 300 ", " 900 ", "1200 ", "60.0", "57000", "72000"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    EXPECT_TRUE(dialogs().texts().contains("PRINTING COMPLETE (1 pages)"))
        << dialogs().texts().join(u'|').toStdString();
}

// A year-mark group without any counted cycle prints no average instead of dividing by 0.
TEST_F(GradeAveragesReport, EmptyYearMarkGroupPrintsBlanks)
{
    // Only cycle 4 has marks, so the count and total of cycles 1 to 3, which form the year mark,
    // are both 0.
    write_averages({averages("WIS", "T", 1, {{4, 20, 1000}})});
    const grade_averages_subject s = subject("100");
    begin_print_job();
    print_job_state[0] = -1;
    print_grade_averages_report(s);
    const QString text = printed().text();
    EXPECT_FALSE(text.contains(QStringLiteral("nan"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("inf")));
    // The zero count and zero total are still printed in their padded fields; only the average
    // stays blank.
    EXPECT_TRUE(text.contains(QStringLiteral("\"   0 \"")) && text.contains(QStringLiteral("\"    0 \"")))
        << text.toStdString();
}

TEST(ReportNumberField, NeverCutsADigit)
{
    struct field_case {
        const char* text;
        int width, leading, trailing;
        const char* field;
    };
    // A field is leading + width + trailing characters wide, and a long number may use the leading
    // blank: with 3, 1 and 1, "1200" fills four places and keeps its trailing blank. "12000" needs
    // five, so the whole field turns into five asterisks. The decimal point counts too, which
    // makes "1234.5" too long for 5.
    for (const field_case& c :
         {field_case{"30", 3, 1, 1, "  30 "}, field_case{"1200", 3, 1, 1, "1200 "},
          field_case{"12000", 3, 1, 1, "*****"}, field_case{"57000", 5, 0, 1, "57000 "},
          field_case{"108000", 5, 0, 1, "******"}, field_case{"1234.5", 5, 0, 1, "******"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(report_number_field(QLatin1String(c.text), c.width, c.leading, c.trailing),
                  QLatin1String(c.field));
    }
}

} // namespace

} // namespace tavro::test
