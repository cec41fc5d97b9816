/*
 * Fits grid columns to the texts and pictures they hold, measured on the current printer, and cuts
 * and prints single cell texts within a column's width. Fitting works column by column, then
 * widens merged runs that are still too narrow, and last shares leftover page width among blank
 * columns. The grid's tag records that it has been fitted, so a second call changes nothing. Text
 * widths depend on the printer's font and scale, which the fitting changes as it goes and puts
 * back at the end.
 */
#include "common/printing/grid_fitting.h"

#include "common/printing/report_grid.h"
#include "platform/printer/printer.h"
#include "platform/value.h"

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavro {

namespace {

const QString rotated_marker = QStringLiteral("~~R~~");
const QString crlf = QStringLiteral("\r\n");

// The lines of a text broken at carriage return and line feed.
QStringList text_lines(const QString& text)
{
    return text.split(crlf);
}

// The width a cell's text needs on the printer, in the printer's current font.
double cell_need(printer& p, const QString& text, double cell_margin)
{
    // A rotated heading needs width for its number of lines, not their length: two lines with a W
    // of 200 and a margin of 50 need 2 * 1.5 * 200 + 2 * 2 * 50 = 800.
    const QString trimmed = text.trimmed();
    if (trimmed.contains(rotated_marker)) {
        const auto n = text_lines(trimmed).size();
        return n * 1.5 * p.text_width(QStringLiteral("W")) + n * 2 * cell_margin;
    }
    if (trimmed.contains(crlf)) {
        // The longest line by its number of characters; lines after the first are trimmed.
        QStringList lines = text_lines(trimmed);
        // A later line must have more characters to replace the one held, so the first of equally
        // long lines is the one measured.
        QString longest = lines[0];
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i].trimmed().size() > longest.size())
                longest = lines[i].trimmed();
        }
        return p.text_width(longest) + 2 * cell_margin;
    }
    return p.text_width(text) + 2 * cell_margin;
}

// A cell of a merging row that runs together with an equal visible neighbour: its text spans
// the run and is measured across it.
bool in_merged_run(const report_grid& grid, int row, int col, int last_column)
{
    if (!grid.merge_row(row))
        return false;
    // A neighbour at or beyond last_column does not count, so a run cut off there to a single
    // column is measured like an ordinary cell.
    const auto joins = [&](int other) {
        return other >= 0 && other < last_column && grid.col_width(other) > 0 &&
               grid.text(row, other) == grid.text(row, col);
    };
    return joins(col - 1) || joins(col + 1);
}

// Widens the columns of each merged run evenly when the run is narrower than its text.
void widen_merged_runs(report_grid& grid, printer& p, double cell_margin, int last_column, double font_scale)
{
    // Widths are read afresh for each row, so a run already widened for an earlier row grows again
    // only if a later text needs more.
    for (int r = 0; r < grid.rows(); ++r) {
        if (!grid.merge_row(r))
            continue;
        int c = 0;
        while (c < last_column) {
            int end = c;
            while (end + 1 < last_column && grid.col_width(c) > 0 && grid.col_width(end + 1) > 0 &&
                   grid.text(r, end + 1) == grid.text(r, c))
                ++end;
            if (end > c && !grid.text(r, c).trimmed().isEmpty()) {
                print_font f = grid.cell_font(r, c);
                f.size *= font_scale;
                p.set_font(f);
                // The span includes the margins between the joined columns, as the text can use
                // them too. Two columns of 1000 with a margin of 50 span 2100; a need of 2500 adds
                // 200 to each.
                double span = 0;
                for (int k = c; k <= end; ++k)
                    span += grid.col_width(k) + (k > c ? 2 * cell_margin : 0);
                const double need = cell_need(p, grid.text(r, c), cell_margin);
                if (need > span) {
                    const double extra = (need - span) / (end - c + 1);
                    for (int k = c; k <= end; ++k)
                        grid.set_col_width(k, round_half_even(grid.col_width(k) + extra));
                }
            }
            c = end + 1;
        }
    }
}

} // namespace

QSizeF picture_twips(const QImage& picture)
{
    // Dots per metre times 0.0254 gives dots per inch, and an inch is 1440 twips: 96 pixels at 96
    // dots per inch make 1440. A picture without a resolution is taken as 96.
    const double x = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() * 0.0254 : 96;
    const double y = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() * 0.0254 : 96;
    return {picture.width() * 1440 / x, picture.height() * 1440 / y};
}

void fit_grid_to_page(report_grid& grid, double cell_margin, std::optional<int> last_column,
                      bool widen_blank_columns, std::optional<double> row_height, bool scale_fonts)
{
    // Fitting again would start from the already fitted widths, so a tagged grid is left alone.
    if (grid.tag() == QLatin1String("autofit"))
        return;
    // last_column is the column after the last one fitted, and is held to the grid's own count.
    const int last = std::min(last_column.value_or(grid.cols()), grid.cols());
    printer& p = current_printer();
    const auto old_scale = p.saved_scale();
    const print_font old_font = p.font();
    if (grid.rows() == 0)
        return;

    // Candidates for leftover width: visible columns with nothing in row 0. A text or picture
    // found further down takes them off the list again.
    std::vector<int> blank_columns;
    double sum = 0;
    for (int c = 0; c < last; ++c) {
        if (grid.col_width(c) > 0) {
            sum += grid.col_width(c);
            if (grid.text(0, c).trimmed().isEmpty())
                blank_columns.push_back(c);
        }
    }
    // Set before any text is measured, because the needs are compared with column widths and
    // margins in twips.
    p.set_scale(scale_mode::twips);
    // With scale_fonts, the widths before fitting are divided by this: 13000 over 10000 measures
    // the fonts at 1.3 times their size, and 1.5 is the most.
    const double printable = p.scale_width();
    // Both measures in twips, whatever scale the printer was left in.
    const double font_scale = scale_fonts ? std::min(std::round(sum / printable * 10) / 10, 1.5) : 1.0;

    if (row_height) {
        for (int r = 0; r < grid.rows(); ++r)
            grid.set_row_height(r, *row_height);
    }
    double total = 0;
    for (int c = 0; c < last; ++c) {
        if (grid.col_width(c) <= 0)
            continue;
        // Column 0 never gets narrower than it was; the others start at 0 and can shrink to what
        // they hold.
        double width = c == 0 ? grid.col_width(c) : 0;
        for (int r = 0; r < grid.rows(); ++r) {
            // A picture keeps its size: its column is never narrower than it.
            if (const QImage& picture = grid.cell(r, c).picture; !picture.isNull()) {
                std::erase(blank_columns, c);
                width = std::max(width, picture_twips(picture).width() + 2 * cell_margin);
            }
            const QString& text = grid.text(r, c);
            if (text.trimmed().isEmpty())
                continue;
            std::erase(blank_columns, c);
            // The text has the whole run to stand in, so widen_merged_runs deals with it instead
            // of this one column.
            if (in_merged_run(grid, r, c, last))
                continue;
            print_font f = grid.cell_font(r, c);
            f.size *= font_scale;
            p.set_font(f);
            width = std::max(width, cell_need(p, text, cell_margin));
        }
        // A column in which nothing was measured keeps its width and adds nothing to the total.
        if (width > 0) {
            grid.set_col_width(c, round_half_even(width));
            total += width;
        }
    }
    // Has to follow the loop above, since it compares each run with the newly fitted widths.
    widen_merged_runs(grid, p, cell_margin, last, font_scale);
    if (widen_blank_columns && !scale_fonts && !blank_columns.empty() && total < printable) {
        const double n = static_cast<double>(blank_columns.size());
        // A tenth of the free width is left unused. With 10000 printable, a total of 6000, a
        // margin of 50 and two blank columns, 3800 is free and each column gets 0.9 * 3800 / 2 =
        // 1710.
        const double share = round_half_even(0.9 * std::trunc(printable - total - 2 * cell_margin * n) / n);
        // No room left: the blank columns keep the widths they had.
        if (share > 0) {
            for (int c : blank_columns)
                grid.set_col_width(c, share);
        }
    }
    p.restore_scale(old_scale);
    p.set_font(old_font);
    grid.set_tag(QStringLiteral("autofit"));
}

// Drops characters from the end until the text fits, but keeps at least one even if that is too
// wide. The width must be in the printer's current scale, and the current font is the one
// measured. Blank text gives an empty string.
QString fit_text_to_width(const QString& cell_text, double column_width)
{
    if (QStringView(cell_text).trimmed().isEmpty())
        return QString();
    const printer& p = current_printer();
    QString text = cell_text;
    while (text.size() > 1 && p.text_width(text) > column_width)
        text.chop(1);
    return text;
}

// Works like fit_text_to_width for a caller that already knows the text's width: nothing is
// measured unless the text has to be cut. text_width must therefore come from the same font and
// scale.
fitted_text fit_measured_text(const QString& cell_text, double text_width, double column_width)
{
    if (QStringView(cell_text).trimmed().isEmpty())
        return {};
    const printer& p = current_printer();
    fitted_text fitted{cell_text, text_width};
    while (fitted.text.size() > 1 && fitted.width > column_width) {
        fitted.text.chop(1);
        fitted.width = p.text_width(fitted.text);
    }
    return fitted;
}

// Prints one cell's text and returns the y position reached, while the printer's own y goes back
// to where it started, so that a neighbouring cell can be printed at the same height.
double print_cell_text(double left_x, const QString& cell_text, double column_width)
{
    printer& p = current_printer();
    const double start_y = p.current_y();
    const QString marker = QStringLiteral("~NL~");
    // Only the first marker splits the text, and it is looked for before line breaks; both halves
    // are cut to the column.
    if (const auto at = cell_text.indexOf(marker); at >= 0) {
        p.set_current_x(left_x);
        p.print(fit_text_to_width(u' ' + cell_text.left(at), column_width), true);
        p.set_current_x(left_x);
        p.print(fit_text_to_width(u' ' + cell_text.mid(at + marker.size()), column_width), false);
    } else if (cell_text.contains(crlf)) {
        QString rest = cell_text;
        for (auto at = rest.indexOf(crlf); at >= 0; at = rest.indexOf(crlf)) {
            p.set_current_x(left_x);
            p.print(u' ' + rest.left(at), true);
            rest.remove(0, at + crlf.size());
            p.set_current_y(p.current_y() + 1);
        }
        // A text that ends in a line break leaves nothing here, so no empty last line is printed.
        if (!rest.isEmpty()) {
            p.set_current_x(left_x);
            p.print(fit_text_to_width(u' ' + rest, column_width), false);
        }
    } else {
        p.set_current_x(left_x);
        p.print(fit_text_to_width(u' ' + cell_text, column_width), false);
    }
    const double result = p.current_y();
    p.set_current_y(start_y);
    return result;
}

} // namespace tavro
