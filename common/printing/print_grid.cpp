#include "common/printing/print_grid.h"

#include "common/printing/grid_print_call.h"
#include "common/printing/export_grid.h"
#include "common/printing/grid_fitting.h"
#include "common/printing/print_rule.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/printing/rotated_headings.h"
#include "common/services/program_values.h"
#include "platform/printer/printer.h"
#include "platform/value.h"

#include <algorithm>
#include <vector>

namespace tavro {

double text_y = -1;
TAVRO_PROGRAM_VALUES(text_y);

namespace {

const QString rotated_marker = QStringLiteral("~~R~~");
const QString crlf = QStringLiteral("\r\n");
const QString diagonal_text = QStringLiteral("a\u00A6a");

// Most cell texts have no blank at either end: they are shared, not copied and trimmed.
QString trimmed_text(const QString& text)
{
    if (text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace()))
        return text;
    return text.trimmed();
}

// One call of print_grid.
class grid_printer : grid_print_call {
public:
    grid_printer(report_grid& grid, const grid_print_options& options)
        : grid_print_call(grid, options.no_cell_margin), o(options)
    {
        left_margin = options.left_margin;
    }

    bool run();

private:
    void print_row(int k);
    void print_cell(int k, int i);
    void print_picture_cell(int k, int i);
    void print_text_cell(int k, int i);
    void print_rotated_heading(int k, int i);
    void size_rotated_row(int k);
    void next_cell(int i);
    void print_frame(double bottom);

    const grid_print_options& o;
    int interval = 1; // rows in a ruled group
    double row_top = 0;
    double cell_x = 0;
    bool picture_seen = false;
    bool row_has_picture = false;
    // A grid with cell pictures prints every row as high as its height, pictures centred in it
    // and texts on its foot, whatever came before in the row or the grid.
    bool picture_grid = false;
    double row_start = 0; // y below the row's rule and gap
    double rotated_top = 0;
};

bool grid_printer::run()
{
    const int last_row = g.rows() - 1;
    if (o.fit_to_page && g.cols() > 5)
        fit_grid_to_page(g, margin, o.last_column.value_or(g.cols()), true);
    const int heading_rows = o.heading_rows == 0 ? g.fixed_rows() : o.heading_rows;
    interval = o.rule_interval <= 0 ? 1 : o.rule_interval;
    gap = o.short_rows ? 35 : (o.tall_rows ? 70 : 45);

    prepare_printer();
    if (!o.title.trimmed().isEmpty()) {
        p.set_bold(true);
        p.set_font_size(8);
        p.set_current_x(std::max(left_margin / 120, 2.0));
        p.print(o.title, false);
        p.set_bold(false);
        p.set_current_y(p.current_y() + 1);
    }
    p.set_scale(scale_mode::twips);
    if (g.rows() == 0)
        return true;
    header_height = height(0);
    if (!g.known_without_pictures()) {
        const report_grid& cells = g;
        for (int r = 0; r < cells.rows() && !picture_grid; ++r)
            for (int c = 0; c < cells.cols() && !picture_grid; ++c)
                picture_grid = !cells.cell(r, c).picture.isNull() && !is_rotated_heading(r, c);
    }

    if (o.centre)
        centre_grid();
    set_up_columns(false);
    if (o.start_y > 0)
        p.set_current_y(o.start_y);
    else
        p.set_current_y(p.current_y() + o.top_gap);
    grid_top = p.current_y();
    scale_row_heights(o.tall_rows ? 1.2 : 1, o.short_rows ? 0.8 : 1);

    bool result = false;
    int printed_to = -1; // the last row printed before a page break
    for (int k = 0;; ++k) {
        const double remembered = height(k);
        if (remembered != 0) {
            print_row(k);
            // The page is full after a completed group; a break needs a body row printed, so a
            // caller that repeats the call always gets on.
            if (!o.no_page_break && (k + 1) % interval == 0 && k >= heading_rows &&
                p.current_y() >= 0.9 * p.scale_height()) {
                g.set_row_height(k, remembered);
                printed_to = k;
                break;
            }
        }
        g.set_row_height(k, remembered);
        if (k + 1 > last_row) {
            result = true;
            break;
        }
    }

    const double bottom = p.current_y();
    print_frame(bottom);
    // Each row gets back its own height before the printed rows go.
    restore_measures();
    remove_rows(heading_rows, printed_to);
    // This call wrote pictures into turned headings alone: the next page need not look again.
    if (!picture_grid)
        g.set_known_without_pictures();
    leave_printer(bottom);
    return result;
}

void grid_printer::print_row(int k)
{
    if (!o.no_rules) {
        if (k % interval == 0) {
            const double y = p.current_y();
            if (k > 0)
                print_box(left_margin, y, right_edge, y);
            row_top = y;
            p.set_current_y(y);
        }
        p.set_current_y(p.current_y() + gap);
    } else if (k == 0) {
        p.set_current_y(p.current_y() + gap);
    }
    for (int c = 0; c < g.cols(); ++c)
        g.set_col_width(c, round_half_even(col_width[static_cast<std::size_t>(c)]));
    if (g.merge_row(k))
        merge_equal_cells(k);

    cell_x = left_margin + margin;
    row_top = std::max(grid_top, row_top);
    row_has_picture = false;
    text_y = -1;
    row_start = p.current_y();
    // A column that would end past the page's right edge cannot be on the page: neither it nor
    // any after it is drawn (a rating scale of thousands of levels gives a spread of thousands
    // of columns).
    for (int i = 0; i < g.cols(); ++i) {
        if (width(i) == 0)
            continue;
        if (cell_x + width(i) + margin > right_edge + 1)
            break;
        print_cell(k, i);
    }

    const double h = height(k);
    if (picture_grid) {
        p.set_current_y(row_start + h + gap);
        row_top += h + gap / 2;
        return;
    }
    // A text beside turned headings stands on the row's foot: the row still takes its height
    // from its start, not from that text's line.
    if (row_has_picture)
        p.set_current_y(row_start);
    p.set_current_y(p.current_y() + std::max(0.0, row_has_picture ? h : gap));
    row_top += h + gap / 2;
    if (!picture_seen && h != header_height)
        p.set_current_y(p.current_y() + std::max(0.0, h - gap));
    else
        p.new_line();
}

void grid_printer::print_cell(int k, int i)
{
    p.set_current_x(cell_x);
    const report_grid& cells = g;
    if (is_rotated_heading(k, i))
        print_rotated_heading(k, i);
    else if (!cells.cell(k, i).picture.isNull())
        print_picture_cell(k, i);
    else
        print_text_cell(k, i);
}

void grid_printer::print_picture_cell(int k, int i)
{
    picture_seen = true;
    const QImage& picture = g.cell(k, i).picture;
    const QSizeF size = picture_twips(picture);
    double w = size.width();
    double h = size.height();
    // A picture larger than its cell less the margins shrinks to fit, keeping its shape.
    const double room_w = width(i) - 2 * margin;
    const double room_h = height(k) - 2 * gap;
    const double r = std::min({1.0, room_w / w, room_h / h});
    w *= r;
    h *= r;
    // Centred in its cell; the cell keeps its width, so the rules and the frame stay where the
    // heading row drew them.
    p.paint_picture(picture, cell_x + (width(i) - w) / 2, row_start + (height(k) - h) / 2, w, h);
    row_has_picture = true;
    next_cell(i);
}

void grid_printer::print_text_cell(int k, int i)
{
    // Looked at once, read-only: a grid prints hundreds of thousands of cells.
    const grid_cell& cell = static_cast<const report_grid&>(g).cell(k, i);
    const QString text = trimmed_text(cell.text);
    const bool diagonal = text == diagonal_text;
    const double left = cell_x - margin;
    p.set_current_x(cell_x + margin);

    const double x = p.current_x();
    const double y = p.current_y();
    if (cell.back_colour != 0 && i >= g.fixed_cols() && !o.no_frame && !g.merge_col(i)) {
        p.box(left + margin / 2, row_top + gap / 2, std::min(left + width(i) + 1.5 * margin, right_edge),
              row_top + height(k) + 2 * gap, colour_number_rgb(cell.back_colour), true);
    } else if (g.cols() > 1 && i >= 1 && !o.no_frame && !g.merge_col(i) && diagonal) {
        print_box(left, row_top + height(k) + gap, left + width(i) + 2 * margin, row_top);
    }
    p.move_to(x, y);

    const print_font& font = cell.font ? *cell.font : g.font();
    p.set_font(font);
    p.set_fore_colour(colour_number_rgb(cell.fore_colour));
    if (!text.isEmpty()) {
        if (cell.back_colour != 0)
            p.set_font_transparent(true);
        if (text_y != -1) {
            p.set_current_y(text_y);
        } else if (picture_grid) {
            // The text's line ends on the row's foot.
            p.set_current_y(row_start + height(k) - text_height_twips(font));
            text_y = p.current_y();
        } else {
            p.set_current_y(p.current_y() + height(k) - font.size * 20);
            text_y = p.current_y();
        }
        const double line = p.current_y();
        if (diagonal) {
            p.set_font_size(font.size * 0.75);
            p.move_to(cell_x, row_top + gap / 3);
            p.print(QStringLiteral("a"), false);
            p.move_to(cell_x + width(i) - margin, row_top + height(k) - gap);
            p.print(QStringLiteral("a"), false);
            p.set_font_size(font.size);
            p.set_current_y(line);
        } else {
            const std::int16_t own = cell.alignment.value_or(-1);
            const std::int16_t column = g.col_alignment(i);
            const auto either = [&](std::int16_t code) { return own == code || column == code; };
            const bool centred = either(grid_centre_centre);
            const bool right = either(grid_right_centre);
            const bool aligned = centred || right || either(grid_left_bottom);
            if (aligned || !text.contains(crlf)) {
                // Measured once for its place, its fit and the position after it: a grid's
                // texts are most of what it measures.
                const double measured = p.text_width(text);
                if (centred)
                    p.set_current_x(p.current_x() + (width(i) - measured) / 2);
                else if (right)
                    p.set_current_x(p.current_x() + width(i) - measured - 60);
                else if (!aligned && measured > width(i))
                    p.set_current_x(p.current_x() - margin);
                if (measured <= width(i)) {
                    p.print_measured(text, measured);
                } else {
                    const fitted_text fitted = fit_measured_text(text, measured, width(i));
                    p.print_measured(fitted.text, fitted.width);
                }
            } else {
                print_cell_text(p.current_x(), text, width(i));
            }
            if (!o.tall_rows)
                p.set_current_y(line);
        }
    }
    next_cell(i);
}

void grid_printer::size_rotated_row(int k)
{
    rotated_top = row_start;
    rotated_heading_started = true;
    for (int c = 0; c < g.cols(); ++c) {
        const QString t = QString(g.text(k, c)).remove(rotated_marker).trimmed() + QStringLiteral("  ");
        const double f = t.size() < 30 ? 0.75 : 0.55;
        // The headings are drawn in their own face, which need not shrink with the grid's: the
        // row is at least as high as each line of a heading is long in it.
        double drawn = 0;
        for (const QString& line : t.split(crlf))
            drawn = std::max(drawn, std::ceil(text_width_twips(heading_font(), line)));
        g.set_row_height(k, std::max({height(k), round_half_even(f * p.text_width(t)), drawn}));
    }
    if (k == 0)
        header_height = height(k);
}

void grid_printer::print_rotated_heading(int k, int i)
{
    row_has_picture = true;
    const QString heading = QString(g.text(k, i)).remove(rotated_marker).trimmed();
    if (!rotated_heading_started)
        size_rotated_row(k);
    std::int32_t back = g.cell(k, i).back_colour;
    const double w = heading_letter_width();
    if (!heading.contains(crlf)) {
        const heading_picture pic = rotated_heading_picture(heading + QStringLiteral("  "), height(k), back);
        g.cell(k, i).picture = pic.image;
        print_heading_picture(p, pic, std::max(col_centre[static_cast<std::size_t>(i)] - pic.width / 2, cell_x),
                              rotated_top);
    } else {
        const QStringList lines = heading.split(crlf);
        double run_x = cell_x;
        for (qsizetype m = 0; m < lines.size(); ++m) {
            const heading_picture pic = rotated_heading_picture(lines[m], height(k), back);
            g.cell(k, i).picture = pic.image;
            const bool last = m + 1 == lines.size();
            print_heading_picture(p, pic, last ? run_x + m * w : run_x + margin + m * w, p.current_y());
            if (!last)
                run_x += w;
        }
    }
    next_cell(i);
}

void grid_printer::next_cell(int i)
{
    cell_x += width(i) + 2 * margin;
    end_cell_font();
}

void grid_printer::print_frame(double bottom)
{
    if (o.no_frame)
        return;
    print_outline(bottom);
    for (int c = 0; c + 1 < g.cols(); ++c) {
        const double x = col_right[static_cast<std::size_t>(c)];
        const bool drawn = g.merge_col(c) ? width(c) == 0 : width(c) >= 1;
        if (x > right_edge)
            break;
        if (x > 0 && drawn)
            print_box(x, grid_top, x, bottom);
    }
}

} // namespace

bool print_grid(report_grid& grid, const grid_print_options& options)
{
    if (export_grid_instead_of_printing(grid, options.heading_rows, options.rule_interval,
                                        options.own_workbook))
        return true;
    return grid_printer(grid, options).run();
}

} // namespace tavro
