/*
 * Holds a report's table as rows of cells and changes its shape and order. Each row has as many
 * cells as m_cols, and the lists of widths, alignments and merged columns have that length too;
 * resizing and adding rows keep to this, so a column index that is valid in one row is valid in
 * all. The shading and bolding helpers work from outside, through the grid's own access routines.
 */
#include "common/printing/report_grid.h"

#include "common/services/globals.h"
#include "platform/value.h"

#include <algorithm>

namespace tavro {

report_grid::report_grid(int rows, int cols)
{
    // Columns come first, so that set_rows makes its rows at their full width.
    set_cols(cols);
    set_rows(rows);
}

void report_grid::set_rows(int rows)
{
    const auto n = static_cast<std::size_t>(std::max(0, rows));
    if (n <= m_rows.size()) {
        m_rows.resize(n);
        return;
    }
    // Lists grow a row at a time: each new row takes one allocation, not a copy of a blank one.
    while (m_rows.size() < n)
        m_rows.emplace_back().cells.resize(static_cast<std::size_t>(m_cols));
}

void report_grid::sort_rows_by_text(int first, int last, int col)
{
    if (first < 0 || last >= rows() || first >= last || col < 0 || col >= m_cols)
        return;
    // Each row's cells move as one vector: a list of hundreds of rows copies no cell.
    std::vector<std::vector<grid_cell>> cells;
    cells.reserve(static_cast<std::size_t>(last - first + 1));
    // Only the cells change places; whatever else a grid_row holds stays at its position.
    for (int r = first; r <= last; ++r)
        cells.push_back(std::move(m_rows[static_cast<std::size_t>(r)].cells));
    const auto at = static_cast<std::size_t>(col);
    // Rows with equal text keep their order. Text is compared character by character, so "10"
    // comes before "9".
    std::stable_sort(cells.begin(), cells.end(),
                     [at](const auto& a, const auto& b) { return a[at].text < b[at].text; });
    for (int r = first; r <= last; ++r)
        m_rows[static_cast<std::size_t>(r)].cells = std::move(cells[static_cast<std::size_t>(r - first)]);
}

void report_grid::set_cols(int cols)
{
    m_cols = std::max(0, cols);
    const auto n = static_cast<std::size_t>(m_cols);
    // Only added columns take the defaults; the ones already there keep their settings.
    m_col_width.resize(n, default_col_width);
    m_col_alignment.resize(n, 0);
    m_merge_col.resize(n, false);
    for (auto& r : m_rows)
        r.cells.resize(n);
}

print_font report_grid::cell_font(int row, int col) const
{
    const auto& f = cell(row, col).font;
    return f ? *f : m_font;
}

grid_cell& report_grid::cell(int row, int col)
{
    // The caller may put a picture into the cell through this reference, so the flag cannot stand.
    // A row or column out of range, negative ones included, makes at() throw.
    m_known_without_pictures = false;
    return m_rows.at(static_cast<std::size_t>(row)).cells.at(static_cast<std::size_t>(col));
}

void report_grid::add_item(const QString& tab_separated, std::optional<int> before)
{
    grid_row r;
    r.cells.resize(static_cast<std::size_t>(m_cols));
    const QStringList texts = tab_separated.split(u'\t');
    // Texts beyond the last column are dropped, and columns without a text stay blank.
    for (int c = 0; c < m_cols && c < texts.size(); ++c)
        r.cells[static_cast<std::size_t>(c)].text = texts[c];
    const int at = before ? std::clamp(*before, 0, rows()) : rows();
    m_rows.insert(m_rows.begin() + at, std::move(r));
}

bool report_grid::remove_item(int row)
{
    if (row < m_fixed_rows || row >= rows())
        return false;
    m_rows.erase(m_rows.begin() + row);
    return true;
}

void report_grid::remove_items(int first, int count)
{
    if (count <= 0 || first < m_fixed_rows || first >= rows())
        return;
    const auto begin = m_rows.begin() + first;
    // The count is cut to the rows that are left: with 10 rows, first 8 and count 5, two go.
    m_rows.erase(begin, begin + std::min(count, rows() - first));
}

void shade_grid_cells(report_grid& grid, int row, int first_col, int last_col, bool halve_height)
{
    if (halve_height)
        grid.set_row_height(row, round_half_even(grid.row_height(row) / 2));
    const auto colour = static_cast<std::int32_t>(round_half_even(grid_shade_colour));
    for (int c = std::max(0, first_col); c <= std::min(last_col, grid.cols() - 1); ++c)
        grid.cell(row, c).back_colour = colour;
}

void bold_grid_cells(report_grid& grid, int row, int first_col, int last_col, std::int16_t font_size)
{
    for (int c = std::max(0, first_col); c <= std::min(last_col, grid.cols() - 1); ++c) {
        // Starts from the font in effect, so a cell without its own gets a copy of the grid's font
        // and no longer follows later changes to it. A font_size of 0 or less keeps the size.
        print_font f = grid.cell_font(row, c);
        f.bold = true;
        if (font_size > 0)
            f.size = font_size;
        grid.cell(row, c).font = f;
    }
}

} // namespace tavro
