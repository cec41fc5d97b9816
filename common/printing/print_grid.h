#pragma once

#include <QString>

#include <optional>

namespace tavro {

class report_grid;

struct grid_print_options {
    double left_margin = 0; // twips; replaced when centring
    double top_gap = 0;     // twips below the printing position
    QString title;          // a bold line above the grid when not blank
    bool tall_rows = false; // rows 1.2 times as high
    int heading_rows = 0;   // rows kept at a page break; 0: the grid's fixed rows
    bool centre = false;
    bool no_rules = false; // no rules between rows
    int rule_interval = 1; // a rule above every n-th row, and page breaks only after such a group
    bool no_cell_margin = false;
    bool no_frame = false;   // no frame, no column rules, no shading or diagonals
    bool short_rows = false; // rows 0.8 times as high
    double start_y = 0;      // twips; above 0: where the grid begins
    bool no_page_break = false;
    std::optional<int> last_column; // last column to fit; all when none
    bool fit_to_page = false;       // fit the widths first (grids of more than 5 columns)
    bool own_workbook = false;      // export into a workbook of its own instead of printing
};

// Prints the grid below what the page holds, or copies it into the export workbook while
// exporting. Returns True when the grid is done (exported, empty, or printed to its last row);
// False when the page filled up: the printed body rows are then gone from the grid, the heading
// rows kept, and the caller prints its next page header and calls again. A call always prints
// at least one body row before it breaks, so a caller's loop ends. The printer is left in the
// character scale below the grid.
bool print_grid(report_grid& grid, const grid_print_options& options = {});

// The y at which the texts of the current grid row stand, -1 before the row's first text;
// shared by the grid printers.
extern double text_y;

} // namespace tavro
