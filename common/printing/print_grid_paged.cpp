#include "common/printing/print_grid_paged.h"

#include "common/printing/export_grid.h"
#include "common/printing/grid_fitting.h"
#include "common/printing/grid_print_call.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_rule.h"
#include "common/printing/report_grid.h"
#include "common/printing/rotated_headings.h"
#include "common/services/field_helpers.h"
#include "platform/printer/printer.h"
#include "platform/value.h"

#include <QRegularExpression>

#include <algorithm>

namespace tavro {

namespace {

const QString rotated_marker = QStringLiteral("~~R~~");
const QString crlf = QStringLiteral("\r\n");
const QString line_marker = QStringLiteral("~NL~");

// A cell picture prints at this size whatever its own.
constexpr double picture_width = 375;
constexpr double picture_height = 495;

bool is_page_row(const report_grid& grid, int row)
{
    return grid.cols() > 0 && grid.text(row, 0).trimmed() == QLatin1String("<PAGE>");
}

// One call of print_grid_paged.
class paged_grid_printer : grid_print_call {
public:
    paged_grid_printer(report_grid& grid, const paged_grid_options& options)
        : grid_print_call(grid, options.no_cell_margin), o(options)
    {
        left_margin = o.left_margin;
    }

    bool run();

private:
    // The rule above the row, the row gap, backgrounds and diagonals; the position at the
    // row's text base.
    void start_row(int r);
    // The row's cells and column separators; the position below the row.
    void print_cells(int r);
    void print_backgrounds(int r, double fill_bottom);
    void print_cell(int r, int c);
    void print_text_cell(int r, int c);
    void print_rotated_heading(int r, int c);
    void print_column_separators(int r);
    // Whether the body rows printed so far may go: a break needs one, so a caller that
    // repeats the call always gets on.
    bool can_break(int r) const { return r >= g.fixed_rows(); }

    const paged_grid_options& o;
    double row_top = 0;
    double text_base = 0;
    double text_bottom = 0;
    double column_left = 0;
    bool row_has_picture = false;
};

bool paged_grid_printer::run()
{
    gap = o.short_rows ? 35 : 45;
    prepare_printer();
    p.set_scale(scale_mode::twips);
    if (g.rows() == 0)
        return true;
    header_height = height(0);
    if (o.centre)
        centre_grid();
    set_up_columns(true);
    p.set_current_y(p.current_y() + o.top_gap);
    grid_top = p.current_y();
    scale_row_heights(o.short_rows ? 0.8 : 1, 1);

    bool result = false;
    int removable_to = -1; // the last row to go at a page break
    for (int r = 0; r < g.rows(); ++r) {
        const bool last = r == g.rows() - 1;
        if (height(r) == 0) {
            result = last;
            continue;
        }
        start_row(r);
        if (is_page_row(g, r) && can_break(r)) {
            removable_to = r;
            break;
        }
        print_cells(r);
        // Full at the last row too: the rows go and the next call prints the headings alone.
        if (p.current_y() >= 0.9 * p.scale_height() && can_break(r)) {
            removable_to = r;
            break;
        }
        result = last;
    }

    const double bottom = p.current_y();
    if (!o.no_frame)
        print_outline(bottom);
    restore_measures();
    if (removable_to >= 0)
        remove_rows(g.fixed_rows(), removable_to);
    leave_printer(bottom);
    return result;
}

void paged_grid_printer::start_row(int r)
{
    row_top = p.current_y();
    if (o.no_rules ? (o.ruled_row > 0 && r == o.ruled_row) : r > 0)
        print_box(left_margin, row_top, right_edge, row_top);
    p.move_to(left_margin, row_top + gap);
    text_base = p.current_y();
    const double h = height(r);
    print_backgrounds(r, text_base + h - gap + (h == header_height ? gap : 0));
    p.move_to(left_margin, text_base);
}

void paged_grid_printer::print_cells(int r)
{
    if (g.merge_row(r))
        merge_equal_cells(r);
    column_left = left_margin;
    text_y = -1;
    text_bottom = 0;
    row_has_picture = false;
    // A page-break row among the headings breaks nothing and prints nothing.
    for (int c = 0; c < g.cols() && !is_page_row(g, r); ++c) {
        if (width(c) > 0)
            print_cell(r, c);
    }

    // A rotated heading may have made the row taller.
    const double h = height(r);
    p.set_current_y(std::max(p.current_y(), text_bottom) + (row_has_picture ? h : gap));
    if (h != header_height)
        p.set_current_y(std::max(p.current_y(), text_bottom) + h - gap);
    else
        p.new_line();
    print_column_separators(r);
    for (int c = 0; c < g.cols(); ++c)
        g.set_col_width(c, round_half_even(col_width[static_cast<std::size_t>(c)]));
}

void paged_grid_printer::print_backgrounds(int r, double fill_bottom)
{
    double x = left_margin;
    for (int c = 0; c < g.cols(); ++c) {
        const grid_cell& cell = g.cell(r, c);
        const double right = x + width(c) + 2 * margin;
        // Shading stays inside the grid's frame, which stays inside the page.
        if (cell.back_colour != 0 && c >= g.fixed_cols() && x < right_edge)
            p.box(x, row_top + gap / 2, std::min(right, right_edge), fill_bottom,
                  colour_number_rgb(cell.back_colour), true);
        if (is_diagonal(cell.text))
            print_box(x, row_top + height(r) + gap, right, row_top);
        x = right;
    }
}

void paged_grid_printer::print_cell(int r, int c)
{
    if (is_rotated_heading(r, c)) {
        print_rotated_heading(r, c);
    } else if (!g.cell(r, c).picture.isNull()) {
        p.paint_picture(g.cell(r, c).picture, column_left, p.current_y(), picture_width, picture_height);
        row_has_picture = true;
    } else {
        print_text_cell(r, c);
    }
    column_left += width(c) + 2 * margin;
    end_cell_font();
}

void paged_grid_printer::print_text_cell(int r, int c)
{
    grid_cell& cell = g.cell(r, c);
    const print_font font = g.cell_font(r, c);
    p.set_font(font);
    p.set_fore_colour(colour_number_rgb(cell.fore_colour));
    p.set_current_x(column_left + margin);
    if (cell.text.trimmed().isEmpty())
        return;
    // A lone line feed becomes a line break the printer and the fitting know; one already
    // after a carriage return stays as it is.
    static const QRegularExpression lone_line_feed(QStringLiteral("(?<!\\r)\\n"));
    cell.text.replace(lone_line_feed, crlf);
    const QString text = cell.text;

    if (text_y != -1) {
        p.set_current_y(text_y);
    } else {
        text_base = p.current_y();
        p.set_current_y(p.current_y() + height(r) - font.size * 20);
        text_y = p.current_y();
    }
    if (cell.back_colour != 0)
        p.set_font_transparent(true);

    if (is_diagonal(text)) {
        text_base = p.current_y();
        p.set_font_size(font.size * 0.75);
        p.move_to(column_left + margin, row_top + gap / 2);
        p.print(QStringLiteral("a"), false);
        p.move_to(column_left + width(c) - 1.5 * margin, row_top + height(r) - gap / 2);
        p.print(QStringLiteral("a"), false);
        p.set_font_size(font.size);
        p.set_current_y(text_base);
        return;
    }
    const std::int16_t own = cell.alignment.value_or(-1);
    const std::int16_t column = g.col_alignment(c);
    const auto either = [&](std::int16_t code) { return own == code || column == code; };
    const double text_width = p.text_width(trim_trailing_blanks(text));
    if (either(grid_centre_centre) || either(grid_right_centre) || either(grid_left_bottom)) {
        if (either(grid_centre_centre))
            p.set_current_x(p.current_x() + (width(c) - text_width) / 2);
        else if (either(grid_right_centre))
            p.set_current_x(p.current_x() + width(c) - text_width - 60);
        text_base = p.current_y();
    } else if (text.contains(line_marker)) {
        text_bottom = print_cell_text(p.current_x(), text, width(c));
        p.set_current_y(text_base);
        return;
    } else if (p.text_width(trim_trailing_blanks(text)) > width(c)) {
        // Only a text wider than its column starts in the margin; a field's padding blanks do
        // not count.
        p.set_current_x(p.current_x() - margin);
    }
    // The row's text line is made for a face a font size high; a face that stands taller is set
    // higher by the difference, so its descenders end above the rule below and not on it.
    p.set_current_y(p.current_y() - std::max(0.0, text_height_twips(font) - font.size * 20));
    p.print(fit_text_to_width(text, width(c)), false);
    p.set_current_y(text_base);
}

void paged_grid_printer::print_rotated_heading(int r, int c)
{
    row_has_picture = true;
    if (!rotated_heading_started) {
        rotated_heading_started = true;
        for (int k = 0; k < g.cols(); ++k)
            g.set_row_height(
                r, std::max(height(r), round_half_even(text_width_twips(heading_font(), g.text(r, k)))));
        if (r == 0)
            header_height = height(r);
    }
    const QString heading = QString(g.text(r, c)).remove(rotated_marker).trimmed();
    std::int32_t back = g.cell(r, c).back_colour;
    const double w = heading_letter_width();
    if (!heading.contains(crlf)) {
        const heading_picture pic = rotated_heading_picture(heading + QStringLiteral("  "), height(r), back);
        g.cell(r, c).picture = pic.image;
        print_heading_picture(p, pic, std::max(col_centre[static_cast<std::size_t>(c)] - w / 2, column_left),
                              p.current_y());
        return;
    }
    const QStringList lines = heading.split(crlf);
    for (qsizetype m = 0; m < lines.size(); ++m) {
        const heading_picture pic = rotated_heading_picture(lines[m], height(r), back);
        g.cell(r, c).picture = pic.image;
        print_heading_picture(p, pic, column_left + 2 * m * w, p.current_y());
    }
}

void paged_grid_printer::print_column_separators(int r)
{
    if (o.no_rules)
        return;
    for (int c = 1; c < g.cols(); ++c) {
        if (width(c) >= 1) {
            const double x = col_right[static_cast<std::size_t>(c - 1)];
            print_box(x, row_top, x, row_top + height(r) + 2 * gap);
        }
    }
}

} // namespace

bool print_grid_paged(report_grid& grid, const paged_grid_options& options)
{
    if (export_grid_instead_of_printing(grid, 0, 1, options.own_workbook))
        return true;
    return paged_grid_printer(grid, options).run();
}

} // namespace tavro
