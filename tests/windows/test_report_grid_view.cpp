/*
 * Fills a small report grid with a default font and a few cell fonts, shows it in a table widget
 * and compares each table item with the font the grid reports for that cell.
 */
#include "common/printing/report_grid.h"
#include "common/printing/report_grid_view.h"
#include "platform/printer/print_font.h"

#include <QTableWidget>

#include <gtest/gtest.h>

using namespace tavro;

// Cells that share a font share one made font; each cell still shows its own, also where a
// font comes back after another.
TEST(ReportGridView, EachCellShowsItsOwnFont)
{
    report_grid grid(2, 4);
    print_font plain;
    plain.name = QStringLiteral("Courier New");
    plain.size = 9;
    // Cells given no font below, such as (0, 0) and (1, 3), are expected to show this one.
    grid.set_font(plain);
    print_font bold = plain;
    bold.bold = true;
    print_font larger = plain;
    larger.size = 12;
    print_font other_face = plain;
    other_face.name = QStringLiteral("Times New Roman");
    grid.cell(0, 1).font = bold;
    grid.cell(0, 3).font = larger;
    grid.cell(1, 0).font = other_face;
    grid.cell(1, 2).font = bold;
    QTableWidget table;
    show_report_grid(grid, &table);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            const print_font f = grid.cell_font(r, c);
            const QFont shown = table.item(r, c)->font();
            EXPECT_EQ(shown.family(), host_font_family(f.name));
            // Exact comparison works because 9 and 12 have exact floating-point forms.
            EXPECT_EQ(shown.pointSizeF(), f.size);
            EXPECT_EQ(shown.bold(), f.bold);
        }
}
