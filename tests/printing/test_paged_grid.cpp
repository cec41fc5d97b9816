/*
 * Checks how a grid is printed over several pages and how it is copied to an export sheet.
 * summary() builds the sample grid, and print_pages() plays the caller, printing a page header and
 * then the grid until print_grid_paged reports it done. Rows already printed leave the grid when a
 * page fills, so the tests read both the recorded print calls and the rows that remain.
 */
#include "common/printing/begin_print_job.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_grid_paged.h"
#include "common/printing/print_page_header.h"
#include "common/printing/report_grid.h"
#include "tests/printing/print_test.h"

namespace tavro::test {
namespace {

// An attendance summary's grid: one heading row, then a row a learner in Arial 8.
report_grid summary(int learners)
{
    report_grid g(1, 3);
    g.set_fixed_rows(1);
    g.set_font({QStringLiteral("Arial"), 8});
    g.set_text(0, 0, QStringLiteral("NAME"));
    g.set_text(0, 1, QStringLiteral("DAYS"));
    g.set_text(0, 2, QStringLiteral("REMARK"));
    g.set_col_width(0, 2400);
    g.set_col_width(1, 800);
    g.set_col_width(2, 3000);
    g.set_col_alignment(1, grid_right_centre);
    // The tabs part the cells of a row. Learner 9 gets 9 % 7 = 2 days. The grid starts with its
    // heading row, so learner i stands in row i and the grid has learners + 1 rows.
    for (int i = 1; i <= learners; ++i)
        g.add_item(QStringLiteral("LEARNER %1\t%2\t").arg(i).arg(i % 7));
    return g;
}

class PrintGridPaged : public print_test {
protected:
    void SetUp() override
    {
        print_test::SetUp();
        report_heading = QStringLiteral("ATTENDANCE");
        begin_print_job();
        print_job_state[0] = -1;
    }

    // Prints the grid as the attendance summary does: a page header, the grid, and while the
    // grid is not done a new page. The number of pages.
    int print_pages(report_grid& grid, const paged_grid_options& options = {})
    {
        int pages = 0;
        // The pass that finishes is counted too, so a grid done on its second pass gives 2. The
        // limit of 20 makes a grid that is never done return 20 instead of hanging the test.
        for (bool done = false; !done && pages < 20; ++pages) {
            print_job_state[0] = -1;
            print_page_header(report_heading);
            done = print_grid_paged(grid, options);
        }
        return pages;
    }

    QStringList texts() const { return printed().calls().filter(QStringLiteral("text ")); }
};

TEST_F(PrintGridPaged, PageRowBreaksBeforeItAndTheHeadingsRepeat)
{
    report_grid grid = summary(4);
    // Goes in as row 3, ahead of LEARNER 3. Page 2 then holds LEARNER 3 and LEARNER 4, which with
    // the heading row make the 3 rows left at the end.
    grid.add_item(QStringLiteral("<PAGE>"), 3);
    grid.cell(3, 1).back_colour = 0xE0E0E0;
    EXPECT_EQ(print_pages(grid, {.centre = true}), 2);
    EXPECT_EQ(grid.rows(), 3) << "the headings and the rows of the last page";
    p.end_doc();
    const QString r = printed().text();
    EXPECT_FALSE(r.contains(QStringLiteral("<PAGE>")));
    EXPECT_EQ(r.count(QStringLiteral("\"NAME\"")), 2);
    // Without a "page 2" indexOf gives -1, and the check that LEARNER 2 comes before it fails.
    const auto at_page_2 = r.indexOf(QStringLiteral("page 2"));
    EXPECT_LT(r.indexOf(QStringLiteral("LEARNER 2")), at_page_2);
    EXPECT_GT(r.indexOf(QStringLiteral("LEARNER 3")), at_page_2);
    EXPECT_TRUE(matches_golden(r, QStringLiteral("printing/paged_grid_page_row.golden")));
}

TEST_F(PrintGridPaged, LineMarkerPrintsTwoLinesAndLineFeedsAreStoredAsLineBreaks)
{
    report_grid grid = summary(2);
    grid.set_text(1, 2, QStringLiteral("LATE~NL~SICK"));
    grid.set_text(2, 2, QStringLiteral("ONE\nTWO\r\nTHREE"));
    grid.set_row_height(1, 480);
    print_job_state[0] = -1;
    print_page_header(report_heading);
    EXPECT_TRUE(print_grid_paged(grid));
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("ONE\r\nTWO\r\nTHREE"));
    const QStringList t = texts();
    // The closing quote matters: a cell printed unsplit as LATE~NL~SICK would not match.
    const auto late = t.filter(QStringLiteral("\" LATE\""));
    const auto sick = t.filter(QStringLiteral("\" SICK\""));
    ASSERT_EQ(late.size(), 1);
    ASSERT_EQ(sick.size(), 1);
    const auto y_of = [](const QString& call) { return call.section(u' ', 2, 2).toInt(); };
    EXPECT_GT(y_of(sick[0]), y_of(late[0])) << "the second line under the first";
}

TEST_F(PrintGridPaged, LongGridBreaksWhenThePageIsFullAndNoRowIsLost)
{
    report_grid grid = summary(90);
    const int pages = print_pages(grid);
    EXPECT_GE(pages, 2);
    // The closing quote in the filter keeps LEARNER 1 from also matching LEARNER 10.
    for (int i = 1; i <= 90; ++i)
        EXPECT_EQ(texts().filter(QStringLiteral("\"LEARNER %1\"").arg(i)).size(), 1) << i;
}

// Callers that print once and go on after a full page: the grid keeps what was not printed.
TEST_F(PrintGridPaged, FullPageLeavesTheRestInTheGrid)
{
    report_grid grid = summary(90);
    print_page_header(report_heading);
    EXPECT_FALSE(print_grid_paged(grid));
    // The heading row is not counted. With 30 learners left, 60 are printed and row 1 must hold
    // LEARNER 90 - 30 + 1 = 61.
    const int left = grid.rows() - 1;
    EXPECT_GT(left, 0);
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("LEARNER %1").arg(90 - left + 1));
    EXPECT_EQ(p.scale(), scale_mode::characters);
}

TEST_F(PrintGridPaged, EdgeCasesEndTheCallerLoop)
{
    const struct {
        const char* label;
        std::function<void(report_grid&)> shape;
        int pages;
    } cases[] = {
        {"headings taller than the page", [](report_grid& g) { g.set_row_height(0, 15000); }, 3},
        {"no fixed rows", [](report_grid& g) { g.set_fixed_rows(0); }, 1},
        {"last row hidden", [](report_grid& g) { g.set_row_height(g.rows() - 1, 0); }, 1},
        {"page row among the headings", [](report_grid& g) { g.set_text(0, 0, QStringLiteral("<PAGE>")); },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        report_grid grid = summary(2);
        c.shape(grid);
        EXPECT_EQ(print_pages(grid), c.pages);
    }
}

TEST_F(PrintGridPaged, ExportCopiesTheGridAndKeepsItsRows)
{
    export_to_excel = true;
    start_export_workbook();
    report_grid grid = summary(3);
    EXPECT_TRUE(print_grid_paged(grid));
    EXPECT_EQ(grid.rows(), 4);
    // Grid column 0 is sheet column 1. The export takes the whole grid in one call, so the heading
    // row and all 3 learners are still in it afterwards.
    EXPECT_EQ(export_sheet->text(7, 1), QStringLiteral("LEARNER 1"));
    export_to_excel = false;
}

} // namespace
} // namespace tavro::test
