/*
 * Copies a report grid into worksheet cells, so that a report or a single grid ends up in a
 * workbook instead of on paper. Visible rows are written cell by cell and equal neighbours of
 * merging rows joined; borders and fitted widths then follow over the whole block. The sheet and
 * the next row come from shared export state (export_sheet_count, export_workbook and export_row),
 * so a second grid for the same sheet carries on from the row where the first one stopped.
 */
#include "common/printing/export_grid.h"

#include "common/printing/excel_export.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/services/progress.h"
#include "common/services/field_helpers.h"
#include "platform/value.h"

#include <algorithm>
#include <vector>

namespace tavro {

namespace {

const QString rotated_marker = QStringLiteral("~~R~~");
constexpr QRgb export_shade = qRgb(247, 247, 247);
constexpr double largest_plain_number = 9999999999.0;

// One match is enough: a cell with a left alignment of its own still comes out centred when its
// column is centred.
bool either_is(std::int16_t cell_code, std::int16_t column_code, std::int16_t code)
{
    return cell_code == code || column_code == code;
}

// Columns whose heading names identifiers: their values stay text. The heading is in the
// grid's heading rows, or its first row when it names none.
std::vector<bool> identifier_columns(const report_grid& grid, int heading_rows)
{
    // At least one row is searched, but never more than the grid has: with heading_rows 0 and two
    // fixed rows, rows 0 and 1 are read. One identifying heading in them marks the whole column.
    const int rows = std::min(grid.rows(), std::max({heading_rows, grid.fixed_rows(), 1}));
    std::vector<bool> identifiers(static_cast<std::size_t>(std::max(grid.cols(), 0)), false);
    for (int c = 0; c < grid.cols(); ++c) {
        for (int r = 0; r < rows; ++r) {
            if (is_identifier_heading(grid.text(r, c)))
                identifiers[static_cast<std::size_t>(c)] = true;
        }
    }
    return identifiers;
}

// Fills one worksheet cell from grid cell (r, c); `row` is the worksheet row, which falls behind r
// once rows are hidden. A rotated heading wins over a picture, and a picture over plain text.
// autofit_row is changed only by a rotated heading.
void write_cell(worksheet& sheet, const report_grid& grid, int r, int c, int row, bool identifier,
                int& autofit_row)
{
    const grid_cell& g = grid.cell(r, c);
    const QString trimmed = g.text.trimmed();
    const int column = c + 1;
    // The format goes to the whole column, not just to this cell. A value of 12345678901 passes
    // the limit and 9999999999 does not; text that is no plain number counts as 0 and leaves the
    // format alone.
    if (trimmed.startsWith(u'\'') || plain_number_value(trimmed).value_or(0) > largest_plain_number)
        sheet.set_column_number_format(column, QStringLiteral("0000000000000"));

    worksheet_cell& out = sheet.at(row, column);
    const print_font font = grid.cell_font(r, c);
    out.style.font_name = font.name;
    out.style.font_size = std::max(font.size, 8.0);
    out.style.bold = font.bold;
    out.style.italic = font.italic;
    out.style.underline = font.underline;
    out.style.strikethrough = font.strikethrough;
    out.style.font_colour = colour_number_rgb(g.fore_colour);

    // The heading is stored directly, without set_export_cell, so it is not turned into a number.
    // The row is noted because its height has to be fitted once all cells are in; a later rotated
    // row replaces an earlier one.
    if (trimmed.contains(rotated_marker)) {
        out.value = QString(trimmed).remove(rotated_marker).trimmed();
        out.style.alignment = cell_alignment::centre;
        out.style.rotation = 90;
        autofit_row = row;
    } else if (!g.picture.isNull()) {
        out.picture = g.picture;
    } else if (!trimmed.isEmpty()) {
        // -1 stands for a cell without an alignment of its own. Centre is tested before right, and
        // whatever matches neither becomes left.
        const std::int16_t own = g.alignment.value_or(-1);
        const std::int16_t col = grid.col_alignment(c);
        QString text = g.text;
        if (either_is(own, col, grid_centre_centre)) {
            out.style.alignment = cell_alignment::centre;
        } else if (either_is(own, col, grid_right_centre)) {
            out.style.alignment = cell_alignment::right;
        } else {
            out.style.alignment = cell_alignment::left;
        }
        // Left-aligned text keeps its trailing blanks unless the cell or column is
        // grid_left_bottom.
        if (out.style.alignment != cell_alignment::left || either_is(own, col, grid_left_bottom))
            text = trim_trailing_blanks(text);
        set_export_cell(sheet, row, column, text, identifier);
    }
    // The grid's shade itself is not carried over: each back colour other than 0 becomes the same
    // light grey.
    if (g.back_colour != 0)
        out.style.fill = export_shade;
}

// Equal neighbouring cells of a merging row run together; a run of three or more is one range.
void merge_equal_cells(worksheet& sheet, const report_grid& grid, int r, int row)
{
    int c = 0;
    while (c < grid.cols() - 1) {
        int last = c;
        // A hidden column ends a run, and empty texts count as equal. With A, A, A, B in columns 0
        // to 3, last stops at 2 and worksheet columns 1 to 3 are merged.
        while (last + 1 < grid.cols() && grid.col_width(last) >= 1 && grid.col_width(last + 1) >= 1 &&
               grid.text(r, last) == grid.text(r, last + 1))
            ++last;
        if (last > c) {
            sheet.merge(row, c + 1, last + 1);
            sheet.at(row, c + 1).style.alignment = cell_alignment::centre;
        }
        c = last + 1;
    }
}

// Gives every cell a full border first, then takes out the lines inside each block, so the outer
// edges of a block remain. With first_row 6, two heading rows, an interval of 3 and last_row 13,
// the blocks are rows 6-7, 8-10 and 11-13.
void draw_borders(worksheet& sheet, int cols, int first_row, int last_row, int heading_rows,
                  int rule_interval)
{
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = 1; column <= cols; ++column) {
            cell_style& s = sheet.at(row, column).style;
            s.border_top = s.border_bottom = s.border_left = s.border_right = true;
        }
    }
    // A block of rows without horizontal borders inside it.
    const auto open_block = [&](int top, int bottom, bool shade) {
        for (int row = top; row <= bottom; ++row) {
            for (int column = 1; column <= cols; ++column) {
                cell_style& s = sheet.at(row, column).style;
                if (row > top)
                    s.border_top = false;
                if (row < bottom)
                    s.border_bottom = false;
                if (shade)
                    s.fill = export_shade;
            }
        }
    };
    if (heading_rows != 0)
        open_block(first_row, first_row + heading_rows - 1, true);
    // An interval of 0 or less would keep the loop below from advancing; with 1, each row is its
    // own block and keeps all its lines.
    const int step = rule_interval > 0 ? rule_interval : 1;
    for (int k = first_row + heading_rows; k <= last_row; k += step)
        open_block(k, std::min(k + step - 1, last_row), false);
}

} // namespace

void export_grid_to_excel(const report_grid& grid, int heading_rows, int rule_interval, bool)
{
    if (!export_workbook)
        start_export_workbook();
    // Worksheets are counted from 1, so a count still at 0 means the first sheet.
    const int sheet_number = std::max<int>(export_sheet_count, 1);
    while (export_workbook->sheet_count() < sheet_number)
        export_workbook->add_sheet();
    export_sheet = &export_workbook->sheet(sheet_number);
    worksheet& sheet = *export_sheet;
    sheet.set_font_name(grid.font().name);

    // Rows 1 to 5 stay free for the page header's texts.
    export_row = std::max<std::int16_t>(export_row, 6);
    const int start_row = export_row;
    progress_start(std::max(grid.rows(), 1));
    if (grid.rows() == 0) {
        progress_finish();
        return;
    }
    int autofit_row = -1;
    const std::vector<bool> identifiers = identifier_columns(grid, heading_rows);
    for (int r = 0; r < grid.rows(); ++r) {
        progress_step();
        // A hidden row takes no worksheet row, since export_row moves on only for written rows.
        if (grid.row_height(r) == 0)
            continue;
        for (int c = 0; c < grid.cols(); ++c) {
            // A hidden column keeps its place and is hidden in the sheet too, so grid column c is
            // always worksheet column c + 1.
            if (grid.col_width(c) == 0) {
                sheet.hide_column(c + 1);
                continue;
            }
            write_cell(sheet, grid, r, c, export_row, identifiers[static_cast<std::size_t>(c)], autofit_row);
        }
        if (grid.merge_row(r))
            merge_equal_cells(sheet, grid, r, export_row);
        ++export_row;
    }
    // Comes after the cells, because the heading shade must replace the fill write_cell gave them.
    draw_borders(sheet, grid.cols(), start_row, export_row, heading_rows, rule_interval);
    progress_finish();
    sheet.autofit_columns(start_row, export_row, 1, grid.cols());
    if (autofit_row != -1)
        sheet.autofit_row(autofit_row);
}

bool export_grid_instead_of_printing(const report_grid& grid, int heading_rows, int rule_interval,
                                     bool own_workbook)
{
    // A running report export goes first, even when own_workbook is set, and its workbook stays
    // open for the grids that follow.
    if (export_to_excel) {
        export_grid_to_excel(grid, heading_rows, rule_interval, false);
        return true;
    }
    if (!own_workbook)
        return false;
    // The result only tells the caller not to print; it stays true when the save fails.
    if (start_excel_export()) {
        export_grid_to_excel(grid, heading_rows, rule_interval, true);
        finish_excel_export();
    }
    return true;
}

} // namespace tavro
