/*
 * Measures a grid for printing, scales it, merges equal cells and puts its measures back
 * afterwards. Column and row sizes are changed in the grid itself, so a caller that skips
 * restore_measures leaves its grid in the printed sizes. centre_grid sets the left margin that
 * set_up_columns starts from, and set_up_columns must run before any cells are merged, because it
 * records the widths that are put back later.
 */
#include "common/printing/grid_print_call.h"

#include "common/printing/print_rule.h"
#include "common/printing/report_grid.h"
#include "common/printing/rotated_headings.h"
#include "platform/printer/printer.h"
#include "platform/value.h"

#include <algorithm>

namespace tavro {

double grid_cell_margin()
{
    return current_printer().orientation() == page_orientation::landscape ? 15 : 60;
}

grid_print_call::grid_print_call(report_grid& grid, bool no_cell_margin) : g(grid), p(current_printer())
{
    margin = no_cell_margin ? 0 : grid_cell_margin();
}

void grid_print_call::prepare_printer()
{
    free_heading_pictures();
    p.set_font(g.font());
    p.set_scale(scale_mode::characters);
    p.set_font_transparent(false);
}

void grid_print_call::centre_grid()
{
    double total = 0;
    for (int c = 0; c < g.cols(); ++c)
        total += width(c) + 2 * margin;
    // At least 120 is kept on the left: on a page 11000 wide, columns totalling 10000 start at
    // 500, while a total of 10900 would start at 50 and is moved to 120.
    left_margin = std::max((p.scale_width() - total) / 2, 120.0);
}

void grid_print_call::set_up_columns(bool count_hidden)
{
    const auto n = static_cast<std::size_t>(g.cols());
    col_right.assign(n, 0);
    col_width.assign(n, 0);
    col_centre.assign(n, 0);
    double x = left_margin;
    for (int c = 0; c < g.cols(); ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (count_hidden || width(c) > 0)
            x += width(c) + 2 * margin;
        col_right[i] = x;
        col_width[i] = width(c);
        // Centres are counted from the grid's left side, without left_margin. With widths 1000 and
        // 600 and a margin of 60 they are 560 and 560 + 500 + 300 + 120 = 1480. After a hidden
        // column the margins are not added a second time.
        if (c == 0)
            col_centre[i] = width(c) / 2 + margin;
        else
            col_centre[i] =
                col_centre[i - 1] + width(c - 1) / 2 + width(c) / 2 + (width(c - 1) > 0 ? 2 * margin : 0);
    }
    right_edge = std::min(x, p.scale_width() - 120);
}

void grid_print_call::scale_row_heights(double first_factor, double second_factor)
{
    saved_heights.resize(static_cast<std::size_t>(g.rows()));
    for (int r = 0; r < g.rows(); ++r) {
        saved_heights[static_cast<std::size_t>(r)] = height(r);
        double h = height(r);
        // Rounding follows each factor, so two factors can differ from their product: 45 scaled
        // twice by 1.5 gives 68 and then 102, while 2.25 at once would give 101.
        if (first_factor != 1)
            h = round_half_even(h * first_factor);
        if (second_factor != 1)
            h = round_half_even(h * second_factor);
        g.set_row_height(r, h);
    }
}

void grid_print_call::restore_measures()
{
    for (int r = 0; r < g.rows() && r < static_cast<int>(saved_heights.size()); ++r)
        g.set_row_height(r, saved_heights[static_cast<std::size_t>(r)]);
    // The table is read without a bounds check, so set_up_columns must have filled it for this
    // many columns.
    for (int c = 0; c < g.cols(); ++c)
        g.set_col_width(c, round_half_even(col_width[static_cast<std::size_t>(c)]));
}

void grid_print_call::merge_equal_cells(int row)
{
    // Going from the right gathers a run in its leftmost column: three equal cells of width 100
    // with a margin of 60 become 100, 320, 0 and then 540, 0, 0. With its own two margins the
    // joined cell takes 660, as the three did.
    for (int c = g.cols() - 1; c >= 1; --c) {
        if (width(c) >= 1 && width(c - 1) >= 1 && g.text(row, c) == g.text(row, c - 1)) {
            g.set_col_width(c - 1, width(c - 1) + width(c) + 2 * margin);
            g.set_col_width(c, 0);
        }
    }
}

void grid_print_call::end_cell_font()
{
    p.set_bold(false);
    p.set_underline(false);
    p.set_strikethrough(false);
    p.set_italic(false);
    p.set_font_transparent(false);
}

void grid_print_call::print_outline(double bottom)
{
    print_box(left_margin, grid_top, right_edge, grid_top);
    print_box(right_edge, grid_top, right_edge, bottom);
    print_box(left_margin, bottom, right_edge, bottom);
    print_box(left_margin, grid_top, left_margin, bottom);
}

void grid_print_call::remove_rows(int first, int last)
{
    // A long list prints a page at a time: the rows printed go in one step, not one by one
    // with every later row moved each time.
    g.remove_items(first, last - first + 1);
}

void grid_print_call::leave_printer(double bottom)
{
    p.set_scale(scale_mode::characters);
    p.set_bold(false);
    p.set_underline(false);
    p.set_italic(false);
    p.set_current_y(p.from_twips_y(bottom));
}

// Asked of every cell a grid prints: looked at in place, without a trimmed copy of the text,
// and trimmed only when it starts with a blank.
bool grid_print_call::is_rotated_heading(int row, int col) const
{
    const QStringView text = g.text(row, col);
    if (text.isEmpty())
        return false;
    if (!text.front().isSpace())
        return text.front() == u'~' && text.startsWith(u"~~R~~");
    return text.trimmed().startsWith(u"~~R~~");
}

bool grid_print_call::is_diagonal(const QString& cell_text)
{
    return QStringView(cell_text).trimmed() == u"a\u00A6a";
}

} // namespace tavro
