/*
 * Checks how a report_grid is printed page by page, and how the helpers around it fit columns, cut
 * texts, shade, bold, sort and remove rows. The printing tests start a job, print the page heading
 * and call print_grid, then read back the calls a recording printer kept as text. print_grid
 * returns true once the grid is finished. While it returns false, the rows it printed have been
 * removed from the grid, so the same call after a new heading carries on with the rest. Places and
 * widths are in twips unless a test says otherwise.
 */
#include "common/printing/begin_print_job.h"
#include "common/printing/grid_print_call.h"
#include "common/printing/end_report.h"
#include "common/printing/excel_export.h"
#include "common/printing/grid_fitting.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_page_header.h"
#include "common/printing/report_grid.h"
#include "common/services/globals.h"
#include "platform/printer/print_font.h"
#include "tests/printing/print_test.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace tavro::test {
namespace {

// A class list: two heading rows and a row a learner, in Arial 8.
report_grid class_list(int learners)
{
    // Starts with the two heading rows alone; each learner adds a row, so class_list(42) has 44.
    report_grid g(2, 4);
    g.set_fixed_rows(2);
    g.set_font({QStringLiteral("Arial"), 8});
    g.set_text(0, 0, QStringLiteral("CLASS 10A"));
    g.set_text(0, 1, QStringLiteral("CLASS 10A"));
    g.set_text(0, 2, QStringLiteral("CLASS 10A"));
    g.set_text(0, 3, QStringLiteral("TEACHER"));
    // Merging joins neighbouring cells that hold the same text, which is why CLASS 10A is written
    // into three columns.
    g.set_merge_row(0, true);
    g.set_text(1, 0, QStringLiteral("NO"));
    g.set_text(1, 1, QStringLiteral("SURNAME"));
    g.set_text(1, 2, QStringLiteral("NAME"));
    g.set_text(1, 3, QStringLiteral("BIRTH"));
    g.set_col_width(0, 500);
    g.set_col_width(1, 2400);
    g.set_col_width(2, 2400);
    g.set_col_width(3, 1200);
    g.set_col_alignment(0, grid_right_centre);
    // Tabs part the cells of a row. The day is i % 28 + 1, so it stays between 01 and 28: learner
    // 27 gets 28 and learner 28 gets 01.
    for (int i = 1; i <= learners; ++i)
        g.add_item(QStringLiteral("%1\tSURNAME %1\tNAME %1\t2009.01.%2")
                       .arg(i)
                       .arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
    return g;
}

class PrintGrid : public print_test {
protected:
    void start_job()
    {
        report_heading = QStringLiteral("CLASS LIST");
        // The -1 is written after the job has begun, so that it is the value the first page
        // heading meets.
        begin_print_job();
        print_job_state[0] = -1;
    }

    // Prints the grid page by page as the class lists do; the number of pages.
    int print_pages(report_grid& grid, const grid_print_options& options)
    {
        // Each call of print_grid needs a heading before it, and the calls go on until one returns
        // true. The cap of 20 pages ends the loop for a grid that never finishes, so that a test
        // fails on its page count instead of hanging.
        int pages = 0;
        bool done = false;
        while (!done && pages < 20) {
            // The first page keeps what start_job left; each later page is given -1 again before
            // its heading.
            print_job_state[0] = pages == 0 ? print_job_state[0] : std::int16_t(-1);
            print_page_header(report_heading);
            ++pages;
            done = print_grid(grid, options);
        }
        return pages;
    }
};

TEST_F(PrintGrid, BreaksPagesOnlyAfterWholeGroupsAndRepeatsTheHeadings)
{
    start_job();
    report_grid grid = class_list(42);
    grid_print_options options;
    options.centre = true;
    options.rule_interval = 4;
    // The first call removes 38 of the 42 learners. The 4 on the last page stay in the grid,
    // because the call that finishes removes nothing. With the two headings the first page holds 2
    // + 38 = 40 rows, ten groups of four.
    EXPECT_EQ(print_pages(grid, options), 2);
    EXPECT_EQ(grid.rows(), 2 + 4) << "the page breaks after the 38th row, a whole group";
    end_report(false);
    const QString r = recording();
    // The quotes matter: a learner's cell reads "SURNAME 1", so the heading cell alone matches,
    // once a page.
    EXPECT_EQ(r.count(QStringLiteral("\"SURNAME\"")), 2) << "headings on both pages";
    EXPECT_TRUE(matches_golden(r, QStringLiteral("printing/grid_two_pages_groups_of_four.golden")));
}

TEST_F(PrintGrid, MergedRowPrintsOneCellAcrossItsColumns)
{
    start_job();
    report_grid grid = class_list(1);
    print_page_header(report_heading);
    EXPECT_TRUE(print_grid(grid, {}));
    // Row 0 holds this text in columns 0, 1 and 2, so cells printed unmerged would be counted
    // three times.
    EXPECT_EQ(recording().count(QStringLiteral("\"CLASS 10A\"")), 1);
    EXPECT_EQ(grid.col_width(1), 2400) << "the next row has its own widths";
}

TEST_F(PrintGrid, RotatedHeadingsEnlargeTheirRowWhilePrinting)
{
    start_job();
    report_grid grid = class_list(2);
    // The ~~R~~ marker turns the heading by 90 degrees. Its length then runs down the row, so the
    // row is made taller while it prints and set back to 240 afterwards.
    grid.set_text(1, 3, QStringLiteral("~~R~~DATE OF BIRTH"));
    grid.set_col_width(3, 400);
    print_page_header(report_heading);
    EXPECT_TRUE(print_grid(grid, {}));
    EXPECT_EQ(grid.row_height(1), 240) << "height restored";
    EXPECT_FALSE(grid.cell(1, 3).picture.isNull()) << "the cell keeps its heading picture";
    p.end_doc();
    const QString r = recording();
    // The marker is gone from the drawn text and two blanks follow it; the closing quote pins
    // both.
    EXPECT_TRUE(r.contains(QStringLiteral("angle 90 \"DATE OF BIRTH  \""))) << r.toStdString();
    EXPECT_TRUE(matches_golden(r, QStringLiteral("printing/grid_rotated_heading.golden")));
}

TEST_F(PrintGrid, RotatedHeadingAfterBlanksPrintsAsWithout)
{
    // Blanks and a tab before the marker are the heading's own: it prints turned all the same.
    const auto drawn = [this](const QString& heading) {
        // Each run clears the recording and starts its own job, so two runs can be compared as
        // whole recordings.
        printed().clear();
        start_job();
        report_grid grid = class_list(2);
        grid.set_text(1, 3, heading);
        grid.set_col_width(3, 400);
        print_page_header(report_heading);
        EXPECT_TRUE(print_grid(grid, {}));
        p.end_doc();
        return recording();
    };
    const QString plain = drawn(QStringLiteral("~~R~~DATE OF BIRTH"));
    EXPECT_TRUE(plain.contains(QStringLiteral("angle 90 \"DATE OF BIRTH  \"")));
    EXPECT_EQ(drawn(QStringLiteral(" \t ~~R~~DATE OF BIRTH")), plain);
    EXPECT_FALSE(drawn(QStringLiteral("x~~R~~DATE OF BIRTH")).contains(QStringLiteral("angle 90")));
}

TEST_F(PrintGrid, HeadingsTallerThanThePageStillPrintABodyRow)
{
    start_job();
    report_grid grid = class_list(3);
    // Below the page heading, a first heading row of 95% of the printable height leaves no room
    // for the body. One body row is printed all the same, taking the grid from 5 rows to 4.
    // Without it each call would return false with the same rows left, and a caller's page loop
    // would never end.
    grid.set_row_height(0, 0.95 * p.geometry().printable_height);
    print_page_header(report_heading);
    EXPECT_FALSE(print_grid(grid, {}));
    EXPECT_EQ(grid.rows(), 4) << "one body row printed and removed";
}

TEST_F(PrintGrid, EmptyGridAndExportPrintNothing)
{
    start_job();
    // With no rows, even a title does not start any printing: the scale is still twips, where a
    // printed grid leaves it in characters.
    report_grid empty(0, 3);
    grid_print_options titled;
    titled.title = QStringLiteral("TITLE");
    EXPECT_TRUE(print_grid(empty, titled));
    EXPECT_EQ(p.scale(), scale_mode::twips);

    // An export has no pages. 100 learners would need several on paper, yet one call finishes
    // them, no row is removed (2 + 100 = 102) and export_row ends at 6 + 102 = 108.
    export_to_excel = true;
    start_export_workbook();
    report_grid grid = class_list(100);
    EXPECT_TRUE(print_grid(grid, {}));
    EXPECT_EQ(grid.rows(), 102);
    EXPECT_EQ(export_row, 6 + 102);
}

TEST_F(PrintGrid, LeavesThePrinterBelowTheGridInTheCharacterScale)
{
    start_job();
    report_grid grid = class_list(2);
    print_page_header(report_heading);
    // Unbroken, the grid prints in one call and keeps its 4 rows. What a caller prints next goes
    // below it, hence the checks on scale and position.
    grid_print_options unbroken;
    unbroken.no_page_break = true;
    print_grid(grid, unbroken);
    EXPECT_EQ(p.scale(), scale_mode::characters);
    EXPECT_GT(p.current_y(), 6);
    EXPECT_EQ(grid.rows(), 4);
}

// Each page of a list prints its rows as pictures' rows while any row left holds a picture:
// one printed on an earlier page, or one written into a later row between two pages.
TEST_F(PrintGrid, EachPageLaysOutItsRowsByThePicturesLeftInTheGrid)
{
    start_job();
    report_grid grid = class_list(150);
    QImage photo(40, 40, QImage::Format_RGB32);
    photo.fill(Qt::darkGray);
    grid.cell(3, 1).picture = photo; // on the first page only
    int pages = 0;
    bool done = false;
    // The loop of print_pages is written out here because a picture has to go into the grid
    // between two pages.
    while (!done && pages < 20) {
        print_job_state[0] = pages == 0 ? print_job_state[0] : std::int16_t(-1);
        print_page_header(report_heading);
        ++pages;
        done = print_grid(grid, {});
        // Printed rows have left the grid, so the last row's index must be taken from rows() now,
        // not from the 152 rows at the start.
        if (pages == 2 && !done)
            grid.cell(grid.rows() - 1, 2).picture = photo; // on the last page
    }
    end_report(false);
    const QString r = recording();
    // With at least 4 pages, page 3 is printed while the second picture still waits in a row
    // further down. With 3 pages that case would not arise.
    EXPECT_GE(pages, 4);
    EXPECT_EQ(r.count(QStringLiteral("picture ")), 2);
    EXPECT_TRUE(matches_golden(r, QStringLiteral("printing/grid_pictures_between_pages.golden")));
}

// Centred and right-aligned texts stand by their own width; a left text too wide for its column
// is cut from the right and starts a margin further left; an aligned one is cut in its place.
TEST_F(PrintGrid, TextsStandByTheirAlignmentAndTooWideOnesAreCut)
{
    start_job();
    const print_font font{QStringLiteral("Arial"), 8};
    report_grid grid(2, 4);
    grid.set_fixed_rows(1);
    grid.set_font(font);
    // The bare 1 is the left alignment, used for the long left text in column 2.
    const std::int16_t alignments[] = {grid_centre_centre, grid_right_centre, 1, grid_right_centre};
    const QString texts[] = {QStringLiteral("AB"), QStringLiteral("CD"),
                             QStringLiteral("A LEFT TEXT FAR TOO WIDE FOR ITS COLUMN"),
                             QStringLiteral("A RIGHT TEXT FAR TOO WIDE FOR ITS COLUMN")};
    constexpr double width = 1500;
    for (int c = 0; c < 4; ++c) {
        grid.set_col_width(c, width);
        grid.set_col_alignment(c, alignments[c]);
        grid.set_text(1, c, texts[c]);
    }
    print_page_header(report_heading);
    ASSERT_TRUE(print_grid(grid, {}));

    const double margin = grid_cell_margin();
    const auto measured = [&](const QString& t) { return text_width_twips(font, t); };
    // Drops characters from the right until the text is no wider than the column; a text of
    // exactly 1500 stays whole.
    const auto cut = [&](QString t) {
        while (measured(t) > width)
            t.chop(1);
        return t;
    };
    const double left = margin + margin; // the cell's start, then its margin
    const double step = width + 2 * margin;
    const double wide_right = measured(texts[3]);
    // A centred text 300 wide starts (1500 - 300) / 2 = 600 into its column. A right-aligned one
    // ends 60 short of the right side, so it starts at 1500 - 300 - 60 = 1140. The last text is
    // placed by its full width, before the cut: if it measured 3300 it would start at 1500 - 3300
    // - 60 = -1860, left of its own column.
    const std::tuple<QString, double> expected[] = {
        {texts[0], left + (width - measured(texts[0])) / 2},
        {texts[1], left + step + width - measured(texts[1]) - 60},
        {cut(texts[2]), left + 2 * step - margin},
        {cut(texts[3]), left + 3 * step + width - wide_right - 60},
    };
    // The page heading is a text call too and has to be left out.
    QStringList drawn;
    for (const QString& call : printed().calls())
        if (call.startsWith(QStringLiteral("text ")) && !call.contains(QStringLiteral("CLASS LIST")))
            drawn << call;
    for (const auto& [text, x] : expected) {
        const QString quoted = u'"' + text + u'"';
        const auto at =
            std::find_if(drawn.cbegin(), drawn.cend(), [&](const QString& call) { return call.endsWith(quoted); });
        ASSERT_NE(at, drawn.cend()) << text.toStdString();
        // The x is the second word of a call and a whole number, so the expected place is rounded
        // before the two are compared.
        EXPECT_EQ(at->split(u' ')[1].toLongLong(), std::lround(x)) << at->toStdString();
    }
}

// A spread of a rating scale of thousands of levels: only what can be on the page is drawn.
TEST_F(PrintGrid, DrawsNoColumnThatCannotBeOnThePage)
{
    start_job();
    // 3000 columns of 600 twips come to 1,800,000, far wider than a page.
    constexpr int columns = 3000;
    report_grid grid(2, columns);
    grid.set_fixed_rows(1);
    for (int c = 0; c < columns; ++c) {
        grid.set_text(0, c, QStringLiteral("H%1").arg(c));
        grid.set_text(1, c, QString::number(c));
        grid.set_col_width(c, 600);
    }
    print_page_header(report_heading);
    EXPECT_TRUE(print_grid(grid, {}));
    const double page = p.geometry().printable_width;
    int drawn = 0;
    for (const QString& call : printed().calls()) {
        const QStringList words = call.split(u' ');
        if (words[0] != u"text" && words[0] != u"line")
            continue;
        drawn += call.contains(QStringLiteral("\"H"));
        // A text must start inside the page, while a line may end exactly on its edge; word 3 is
        // the x where the line ends.
        EXPECT_LT(words[1].toDouble(), page) << call.toStdString();
        if (words[0] == u"line") {
            EXPECT_LE(words[3].toDouble(), page) << call.toStdString();
        }
    }
    // Without margins, 5 columns take 3000 twips and 30 take 18,000, so the bounds hold for the
    // page without fixing an exact count.
    EXPECT_GT(drawn, 5);
    EXPECT_LT(drawn, 30) << "headings drawn";
    EXPECT_EQ(grid.col_width(columns - 1), 600) << "the grid keeps its columns";
}

class FitGridToPage : public print_test {};

TEST_F(FitGridToPage, WidthsFollowTheWidestTextsAndBlankColumnsShareTheRest)
{
    // The page size is fixed here because the share of the blank columns depends on it.
    page_geometry g;
    g.paper_width = g.printable_width = 11000;
    g.paper_height = g.printable_height = 15000;
    p.set_device(std::make_shared<recording_device>(g));
    report_grid grid(2, 6);
    grid.set_font({QStringLiteral("Lucida Console"), 10});
    grid.set_text(0, 0, QStringLiteral("A"));
    // Lucida Console 10 is 120.02 twips a character.
    grid.set_text(1, 1, QStringLiteral("ABCDEFGHIJ"));
    grid.set_text(0, 2, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXY"));
    grid.set_col_width(0, 1000);
    grid.set_col_width(5, 0);
    // Columns 1 and 2 get their widest text plus 60 on both sides: 10 characters give 1200.2 + 120
    // = 1320, and 51 give 6121.02 + 120 = 6241.
    fit_grid_to_page(grid, 60, std::nullopt, true);
    EXPECT_EQ(grid.col_width(0), 1000) << "column 0 never narrows";
    EXPECT_EQ(grid.col_width(1), 1320);
    EXPECT_EQ(grid.col_width(2), 6241);
    EXPECT_EQ(grid.col_width(5), 0) << "hidden stays hidden";
    // Blank columns 3 and 4 share 0.9 x whole(11000 - 8560 - 240) / 2.
    EXPECT_EQ(grid.col_width(3), 990);
    EXPECT_EQ(grid.col_width(4), 990);
    EXPECT_EQ(grid.tag(), QStringLiteral("autofit"));

    // The first fit left its tag on the grid. Ten characters need far more than 5, so a width
    // still at 5 shows that the second call changed nothing.
    grid.set_col_width(1, 5);
    fit_grid_to_page(grid, 60);
    EXPECT_EQ(grid.col_width(1), 5) << "a fitted grid is left alone";
}

TEST_F(FitGridToPage, NoRoomLeftKeepsTheBlankColumnsWidths)
{
    report_grid grid(1, 3);
    grid.set_font({QStringLiteral("Lucida Console"), 10});
    // 95 characters at about 120 twips need some 11,400, which leaves nothing to share out. The
    // blank column then keeps its 700 instead of shrinking to nothing.
    grid.set_text(0, 0, QString(95, u'X'));
    grid.set_col_width(1, 700);
    fit_grid_to_page(grid, 60, std::nullopt, true);
    EXPECT_EQ(grid.col_width(1), 700);
}

class CellText : public print_test {
protected:
    void SetUp() override
    {
        // The base class sets up first, so that this scale and font are the ones in force: 120.02
        // twips a character, on which the widths below rest.
        print_test::SetUp();
        p.set_scale(scale_mode::twips);
        p.set_font({QStringLiteral("Lucida Console"), 10});
    }
};

TEST_F(CellText, FitTextToWidthCutsFromTheRight)
{
    // 481 holds 4 characters (480.08) but not 5 (600.1). The W is wider than 10 and is kept, so
    // cutting stops at one character. Blanks alone come back empty. Three characters of " AB "
    // take 360.06 and fit 361, the blank in front included.
    const struct {
        const char* text;
        double width;
        const char* fitted;
    } rows[] = {{"ABCDEF", 481, "ABCD"},
                {"ABC", 1000, "ABC"},
                {"W", 10, "W"},
                {"   ", 1000, ""},
                {" AB ", 361, " AB"}};
    for (const auto& r : rows) {
        const QString text = QString::fromLatin1(r.text);
        EXPECT_EQ(fit_text_to_width(text, r.width), QString::fromLatin1(r.fitted)) << r.text;
        // Given the text's width, the same cut, with the width of what is left.
        const fitted_text fitted = fit_measured_text(text, p.text_width(text), r.width);
        EXPECT_EQ(fitted.text, QString::fromLatin1(r.fitted)) << r.text;
        EXPECT_EQ(fitted.width, fitted.text.isEmpty() ? 0 : p.text_width(fitted.text)) << r.text;
    }
}

TEST_F(CellText, PrintCellTextBreaksAtTheMarkerOnceOrAtEveryLineBreak)
{
    p.move_to(100, 1000);
    // The first ~NL~ breaks the line and the second is printed as it stands. 961 holds 8
    // characters, so " TWO~NL~THREE" is cut to " TWO~NL~". The result is the y of the last line,
    // while the printer's own position does not move.
    const double y1 = print_cell_text(100, QStringLiteral("ONE~NL~TWO~NL~THREE"), 961);
    EXPECT_DOUBLE_EQ(p.current_y(), 1000);
    EXPECT_DOUBLE_EQ(y1, 1000 + p.text_height());
    // Here each line break counts, and a step is one twip more than the text height. " LINE TWO"
    // is 9 characters, about 1080 twips, and is still expected whole; the last line is cut to 8.
    const double y2 = print_cell_text(100, QStringLiteral("LINE ONE\r\nLINE TWO\r\nLINE THREE IS LONG"), 961);
    EXPECT_DOUBLE_EQ(y2, 1000 + 2 * (p.text_height() + 1));
    p.end_doc();
    const QStringList texts = printed().calls().filter(QStringLiteral("text "));
    ASSERT_EQ(texts.size(), 5);
    EXPECT_TRUE(texts[0].endsWith(QStringLiteral("\" ONE\"")));
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral("\" TWO~NL~\""))) << texts[1].toStdString();
    EXPECT_TRUE(texts[3].endsWith(QStringLiteral("\" LINE TWO\"")));
    EXPECT_TRUE(texts[4].endsWith(QStringLiteral("\" LINE TH\""))) << texts[4].toStdString();
}

TEST(GridCellFormatting, ShadeAndBoldStopAtTheLastColumn)
{
    grid_shade_colour = 0xE0E0E0;
    report_grid grid(2, 3);
    // Asks for columns 1 to 9 of row 1; the range ends at column 2, the last there is. The closing
    // true also halves the row's height from 240 to 120.
    shade_grid_cells(grid, 1, 1, 9, true);
    EXPECT_EQ(grid.cell(1, 0).back_colour, 0);
    EXPECT_EQ(grid.cell(1, 2).back_colour, 0xE0E0E0);
    EXPECT_EQ(grid.row_height(1), 120);
    shade_grid_cells(grid, 0, 0, 0, false);
    EXPECT_EQ(grid.row_height(0), 240);

    bold_grid_cells(grid, 0, 0, 9);
    EXPECT_TRUE(grid.cell_font(0, 2).bold);
    EXPECT_EQ(grid.cell_font(0, 2).size, grid.font().size);
    // A size given at the end replaces the grid's own, which the call above kept.
    bold_grid_cells(grid, 1, 0, 0, 12);
    EXPECT_EQ(grid.cell_font(1, 0).size, 12);
    EXPECT_FALSE(grid.cell_font(1, 1).bold);
}

TEST(ReportGridSort, RowsCellsMoveTogetherByTheColumnTextEqualTextsKeepTheirOrder)
{
    // Heading, four rows sorted on column 1 (two share "B"), a closing row left where it is.
    report_grid grid(6, 2);
    const QStringList first{"HEAD", "d", "b1", "a", "b2", "TOTAL"};
    const QStringList key{"KEY", "D", "B", "A", "B", "~"};
    for (int r = 0; r < 6; ++r) {
        grid.set_text(r, 0, first[r]);
        grid.set_text(r, 1, key[r]);
    }
    // Row 3 is "a", which sorts to the front, so its colour has to turn up in row 1.
    grid.cell(3, 0).back_colour = 7;
    grid.set_row_height(2, 99);
    const auto column = [&grid](int c) {
        QStringList texts;
        for (int r = 0; r < grid.rows(); ++r)
            texts << grid.text(r, c);
        return texts;
    };

    // Both bounds are included: rows 1 to 4 are sorted, and the heading and row 5 stay out.
    grid.sort_rows_by_text(1, 4, 1);
    EXPECT_EQ(column(0), (QStringList{"HEAD", "a", "b1", "b2", "d", "TOTAL"}));
    EXPECT_EQ(column(1), (QStringList{"KEY", "A", "B", "B", "D", "~"}));
    EXPECT_EQ(grid.cell(1, 0).back_colour, 7) << "a cell's colour goes with its row's texts";
    EXPECT_EQ(grid.row_height(2), 99) << "a row's height stays with its place";

    // Rows and columns count from 0, so row 6 and column 2 do not exist here. Such a call leaves
    // the order as it is.
    for (const auto& [label, from, to, col] : std::vector<std::tuple<const char*, int, int, int>>{
             {"past the last row", 1, 6, 1}, {"a column past the last", 1, 4, 2}, {"one row", 4, 4, 1}}) {
        grid.sort_rows_by_text(from, to, col);
        EXPECT_EQ(column(0), (QStringList{"HEAD", "a", "b1", "b2", "d", "TOTAL"})) << label;
    }
}

TEST(ReportGridRemoveItems, RemovesTheRowsThatExistAndNoFixedRow)
{
    // Each case gets a new grid of rows 0 to 5, since remove_items changes it; the texts left tell
    // which rows went.
    const auto left = [](int first, int count) {
        report_grid grid(6, 1);
        grid.set_fixed_rows(2);
        for (int r = 0; r < 6; ++r)
            grid.set_text(r, 0, QString::number(r));
        grid.remove_items(first, count);
        QStringList texts;
        for (int r = 0; r < grid.rows(); ++r)
            texts << grid.text(r, 0);
        return texts.join(u',');
    };
    // A count that runs past the end is cut to what exists: from row 4, 9 becomes 2. A start in a
    // fixed row removes nothing at all, even where the range reaches a body row, as 1 and 2 do.
    for (const auto& [label, first, count, expected] : std::vector<std::tuple<const char*, int, int, QString>>{
             {"two body rows", 2, 2, "0,1,4,5"},
             {"more than there are", 4, 9, "0,1,2,3"},
             {"none asked", 2, 0, "0,1,2,3,4,5"},
             {"a count below 0", 2, -3, "0,1,2,3,4,5"},
             {"from a fixed row", 1, 2, "0,1,2,3,4,5"},
             {"from past the last row", 6, 1, "0,1,2,3,4,5"}}) {
        EXPECT_EQ(left(first, count), expected) << label;
    }
}

} // namespace
} // namespace tavro::test
