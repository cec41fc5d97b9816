#pragma once

#include "common/printing/report_grid.h"

#include <QString>

#include <vector>

namespace tavro {

class printer;

// The margin the grid printers leave inside each side of a cell, in twips, on the printer's
// page as it stands: 60 portrait, 15 landscape.
double grid_cell_margin();

// What the two grid printers share of one call: the grid and the printer, the cell margin and
// row gap, the column tables, the rows' heights as the call found them, and the steps both
// take in the same way. Positions are twips.
class grid_print_call {
protected:
    grid_print_call(report_grid& grid, bool no_cell_margin);

    // The grid's font on the printer, character scale, opaque text; heading pictures of an
    // earlier grid let go.
    void prepare_printer();
    // Centres the columns (their widths and margins, hidden ones too) on the page.
    void centre_grid();
    // The column tables from `left_margin`; a hidden column adds its margins only when
    // `count_hidden`. The right edge stays a character inside the page.
    void set_up_columns(bool count_hidden);
    // Notes every row's height and scales it by the factors given (1 for none).
    void scale_row_heights(double first_factor, double second_factor);
    // Every row back to the height it had when the call began, every column to its width.
    void restore_measures();
    // Equal neighbouring cells of a merging row print as one: the left cell takes the right
    // one's width and margins, the right one's width becomes 0. Runs join from the right.
    void merge_equal_cells(int row);
    // Bold, underline, strikethrough and italic off, text opaque again.
    void end_cell_font();
    // The frame's four sides from the grid top to `bottom`.
    void print_outline(double bottom);
    // Removes the printed rows `first` to `last`; rows the grid refuses stay.
    void remove_rows(int first, int last);
    // The printer back in the character scale at the grid's bottom.
    void leave_printer(double bottom);

    // Asked several times for every cell: read in place.
    double height(int row) const { return g.row_height(row); }
    double width(int col) const { return g.col_width(col); }
    bool is_rotated_heading(int row, int col) const;
    static bool is_diagonal(const QString& cell_text);

    report_grid& g;
    printer& p;
    double margin = 0; // cell margin
    double gap = 45;   // row gap
    double left_margin = 0;
    double right_edge = 0;
    double grid_top = 0;
    double header_height = 0;
    bool rotated_heading_started = false;
    std::vector<double> col_right;
    std::vector<double> col_width;
    std::vector<double> col_centre;
    std::vector<double> saved_heights;
};

} // namespace tavro
