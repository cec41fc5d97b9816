/*
 * Checks the printed attendance summary and its workbook form against figures worked out by hand.
 * summary_of takes an empty summary from the real builder, adds class rows and then overwrites the
 * totals, so the rows and the totals need not agree. Each summary is printed into the call log,
 * which is compared with a golden file or sorted by page, or exported to a workbook that is read
 * back as text. begin_print_job comes before a paper print, and start_export_workbook before an
 * export.
 */
#include "tests/attendance/learner_attendance_test.h"

#include "common/printing/begin_print_job.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/attendance_summary.h"
#include "ruvavo/attendance/attendance_summary_print.h"
#include "tests/support/golden.h"
#include "tests/support/paper_layout.h"
#include "tests/support/workbook_text.h"

#include <QProcess>

namespace tavro::test {

namespace {

class SummaryPrint : public learner_attendance_test {
protected:
    void SetUp() override
    {
        learner_attendance_test::SetUp();
        // Date, time and system name are pinned so that nothing taken from them can make a
        // printout differ from its golden file.
        set_fixed_today(QDate(2026, 3, 30));
        set_fixed_time(QTime(14, 30, 15));
        ui_language_afrikaans = false;
        windows_name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    }

    // A summary of a few rows as the builder leaves it, with the counts given; the learners
    // attended all but one day in twenty.
    static attendance_summary summary_of(int class_rows, int learners, int days, int weeks)
    {
        // With no grades the builder adds no class rows of its own, so the rows below are the only
        // ones.
        set_grades({});
        attendance_summary_input input;
        input.from_text = QStringLiteral("2026.03.02");
        input.to_text = QStringLiteral("2026.03.27");
        attendance_summary s = build_attendance_summary(input);
        for (int i = 0; i < class_rows; ++i) {
            const int row = s.grid.rows();
            s.grid.set_rows(row + 1);
            s.grid.set_text(row, 0, QStringLiteral("09:%1").arg(i + 1, 3, 10, QChar(u'0')));
            // One boy with 20 days and 2 absences, which the workbook test finds as 18 attended of
            // 20.
            add_learner_to_summary_row(s.grid, row, QStringLiteral("M"), true, 20, 2);
        }
        s.learner_count = learners;
        s.male_learner_count = learners / 2;
        // An odd learner goes to the girls, so the two counts still add up to the total.
        s.female_learner_count = learners - learners / 2;
        s.school_day_count = days;
        s.week_count = weeks;
        // Integer division: 500 learners over 70 days make 35000, less 1750, which leaves 33250.
        s.attendance_total = static_cast<float>(learners * days - learners * days / 20);
        return s;
    }

    static QStringList texts_of_page(int page)
    {
        QStringList texts;
        int current = 1;
        for (const QString& call : printed().calls()) {
            if (call.startsWith(QStringLiteral("page ")))
                current = call.section(u' ', 1, 1).toInt();
            else if (current == page && call.startsWith(QStringLiteral("text ")))
                texts << call;
        }
        return texts;
    }
};

TEST_F(SummaryPrint, OnePageGridThenTheTotalsPage)
{
    attendance_summary s = summary_of(2, 500, 70, 14);
    begin_print_job();
    print_attendance_summary(s, QStringLiteral("2026.03.02"), QStringLiteral("2026.03.27"));
    EXPECT_TRUE(matches_golden(printed().text(), QStringLiteral("attendance/summary_print.txt")));
    EXPECT_TRUE(printed().text().contains(
        QStringLiteral("SCHOOL ATTENDANCE SUMMARY FOR PERIOD  2026.03.02 - 2026.03.27")))
        << "headed by its title";
    // The footer of the totals page stands inside its frame, as every text does.
    for (const drawn_text& t : read_drawing(printed().calls()).texts_struck_by_rules())
        ADD_FAILURE() << "page " << t.page << ": " << t.text.toStdString();
}

TEST_F(SummaryPrint, TotalsAreRightAlignedAndAveragesNeedWeeks)
{
    // With 14 weeks the averages are 35000 / 14 = 2500.0 and 33250 / 14 = 2375.0. With none, both
    // average lines drop out, leaving seven values instead of nine, and the week count is six
    // blanks rather than a zero.
    const struct {
        int weeks;
        QStringList values;
    } cases[] = {
        {14, {"   500", "   250", "   250", " 35000", "    14", "  2500.0", " 33250", "    70", "  2375.0"}},
        {0, {"   500", "   250", "   250", " 35000", "      ", " 33250", "    70"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weeks);
        const QList<summary_total_line> lines = summary_total_lines(summary_of(0, 500, 70, c.weeks));
        QStringList values;
        for (const auto& l : lines)
            if (!l.blank)
                values << l.value;
        EXPECT_EQ(values, c.values);
    }
}

TEST_F(SummaryPrint, AGridOfThreePagesEndsEachFullPageWithTheNextNumber)
{
    attendance_summary s = summary_of(100, 10, 20, 4);
    begin_print_job();
    print_attendance_summary(s, QStringLiteral("2026.03.02"), QStringLiteral("2026.03.27"));
    const int width = print_page_width;
    // Page 3 is the last of the grid and page 4 holds the totals, so only pages 1 and 2 are full
    // pages that announce the next.
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        const QStringList texts = texts_of_page(page);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.last().endsWith(QStringLiteral("\".../%1\"").arg(page + 1)))
            << texts.last().toStdString();
        // The number after "text" is the horizontal position: eight columns of 120 twips in from
        // the page width.
        EXPECT_TRUE(texts.last().startsWith(QStringLiteral("text %1 ").arg((width - 8) * 120)))
            << texts.last().toStdString();
    }
    EXPECT_TRUE(texts_of_page(3).filter(QStringLiteral("NUMBER OF LEARNERS")).isEmpty());
    EXPECT_FALSE(texts_of_page(3).filter(QStringLiteral("\"09:100\"")).isEmpty());
    EXPECT_FALSE(texts_of_page(4).filter(QStringLiteral("NUMBER OF LEARNERS")).isEmpty());
}

TEST_F(SummaryPrint, AWorkbookHoldsTheGridAndTheTotalsBelowIt)
{
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));
    attendance_summary s = summary_of(2, 500, 70, 14);
    // These are globals that the print code reads, so the target has to be complete before the
    // workbook is started, and the switch goes back afterwards or later prints would go to a
    // workbook too.
    export_to_excel = true;
    print_job_state[0] = -1;
    export_folder = QStringLiteral("C:\\EXPORT\\");
    export_file_name = QStringLiteral("GRADE-CLASS SUMMARY");
    start_export_workbook();
    print_attendance_summary(s, QStringLiteral("2026.03.02"), QStringLiteral("2026.03.27"));
    export_to_excel = false;

    const QString rows = workbook_text(host(QStringLiteral("EXPORT/GRADE-CLASS SUMMARY.xlsx")));
    EXPECT_TRUE(rows.contains(QStringLiteral("09:001|18||||20||||||||1"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("TOTAL ENROLLMENT|35000"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("TOTAL ATTENDANCE|33250"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("AVERAGE ATTENDANCE|2375"))) << rows.toStdString();
    // A totals block written twice would double this count.
    EXPECT_EQ(rows.count(QStringLiteral("NUMBER OF")), 5);
}

} // namespace

} // namespace tavro::test
