#pragma once

#include "platform/printer/print_font.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tavro {

// Alignment codes of the grid: the three the printers and the export know by name; every
// other code prints as left-aligned text.
enum grid_alignment_code : std::int16_t {
    grid_left_bottom = 2,
    grid_centre_centre = 4,
    grid_right_centre = 7,
};

struct grid_cell {
    QString text;
    std::int32_t back_colour = 0;          // &H00BBGGRR; 0 when the cell has no colour of its own
    std::int32_t fore_colour = 0;          // &H00BBGGRR
    std::optional<print_font> font;        // none: the grid's font
    std::optional<std::int16_t> alignment; // none: the column's
    QImage picture;                        // a cell picture; null when none
};

// The grid the reports fill and the grid printers print or export: rows and columns counted
// from 0, fixed (heading) rows at the top, widths and heights in twips, a cell's text, font,
// colours, alignment and picture, rows whose equal neighbouring cells merge, and a tag. It
// holds no window; report_grid_view shows one in a table widget.
class report_grid {
public:
    report_grid(int rows = 0, int cols = 0);

    int rows() const { return static_cast<int>(m_rows.size()); }
    int cols() const { return m_cols; }
    // Rows and columns added take the defaults; cells of removed ones are gone.
    void set_rows(int rows);
    void set_cols(int cols);
    int fixed_rows() const { return m_fixed_rows; }
    void set_fixed_rows(int rows) { m_fixed_rows = rows; }
    int fixed_cols() const { return m_fixed_cols; }
    void set_fixed_cols(int cols) { m_fixed_cols = cols; }

    // The grid's font: that of every cell that has none of its own.
    const print_font& font() const { return m_font; }
    void set_font(const print_font& font) { m_font = font; }
    // The font a cell prints in.
    print_font cell_font(int row, int col) const;

    double col_width(int col) const { return m_col_width.at(static_cast<std::size_t>(col)); }
    void set_col_width(int col, double twips) { m_col_width.at(static_cast<std::size_t>(col)) = twips; }
    std::int16_t col_alignment(int col) const { return m_col_alignment.at(static_cast<std::size_t>(col)); }
    void set_col_alignment(int col, std::int16_t code)
    {
        m_col_alignment.at(static_cast<std::size_t>(col)) = code;
    }
    bool merge_col(int col) const { return m_merge_col.at(static_cast<std::size_t>(col)); }
    void set_merge_col(int col, bool on) { m_merge_col.at(static_cast<std::size_t>(col)) = on; }

    double row_height(int row) const { return m_rows.at(static_cast<std::size_t>(row)).height; }
    void set_row_height(int row, double twips) { m_rows.at(static_cast<std::size_t>(row)).height = twips; }
    bool merge_row(int row) const { return m_rows.at(static_cast<std::size_t>(row)).merge; }
    void set_merge_row(int row, bool on) { m_rows.at(static_cast<std::size_t>(row)).merge = on; }

    // Every write of a cell passes the first: it forgets what a printer found of the pictures.
    grid_cell& cell(int row, int col);
    // Read for every cell a grid prints: kept inline.
    const grid_cell& cell(int row, int col) const
    {
        return m_rows.at(static_cast<std::size_t>(row)).cells.at(static_cast<std::size_t>(col));
    }
    const QString& text(int row, int col) const { return cell(row, col).text; }
    void set_text(int row, int col, const QString& text) { cell(row, col).text = text; }

    // Appends a row whose cells take the tab-separated texts, or inserts it before `before`.
    void add_item(const QString& tab_separated, std::optional<int> before = std::nullopt);
    // Removes a row; False (and nothing removed) for a fixed row or one that does not exist.
    bool remove_item(int row);
    // Removes `count` rows from `first` on (those that exist), as that many remove_item(first)
    // calls would, in one step.
    void remove_items(int first, int count);
    // Orders the cells of rows first to last by the text of a column, equal texts in the order
    // they had; the rows' heights and merging stay where they are. Nothing outside the grid.
    void sort_rows_by_text(int first, int last, int col);

    // Whether a printer found no picture in any cell but those of turned headings, and no cell
    // was reached for writing since: a list printed page by page need not look at every cell
    // left at every page (rows printed and removed bring no picture).
    bool known_without_pictures() const { return m_known_without_pictures; }
    void set_known_without_pictures() { m_known_without_pictures = true; }

    const QString& tag() const { return m_tag; }
    void set_tag(const QString& tag) { m_tag = tag; }

    // A new grid's measures.
    static constexpr double default_col_width = 960;
    static constexpr double default_row_height = 240;

private:
    struct grid_row {
        double height = default_row_height;
        bool merge = false;
        std::vector<grid_cell> cells;
    };

    int m_cols = 0;
    int m_fixed_rows = 0;
    int m_fixed_cols = 0;
    print_font m_font{QStringLiteral("MS Sans Serif"), 8.25};
    std::vector<double> m_col_width;
    std::vector<std::int16_t> m_col_alignment;
    std::vector<bool> m_merge_col;
    std::vector<grid_row> m_rows;
    QString m_tag;
    bool m_known_without_pictures = false;
};

// The colour of a grid colour number (&H00BBGGRR).
inline QRgb colour_number_rgb(std::int32_t bgr)
{
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Gives a run of cells of one row the shading colour (grid_shade_colour), from `first_col`
// to the smaller of `last_col` and the grid's last column; `halve_height` halves the row.
void shade_grid_cells(report_grid& grid, int row, int first_col, int last_col, bool halve_height);
// Makes a run of cells of one row bold; a size above 0 is given to each cell from `first_col`
// to `last_col`.
void bold_grid_cells(report_grid& grid, int row, int first_col, int last_col, std::int16_t font_size = 0);

} // namespace tavro
