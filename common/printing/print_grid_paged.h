#pragma once

namespace tavro {

class report_grid;

struct paged_grid_options {
    double left_margin = 0; // twips; replaced when centring
    double top_gap = 0;     // twips below the printing position
    bool centre = false;
    bool no_rules = false; // no rules between rows and no column separators
    int ruled_row = 0;     // with no_rules: the one row that still gets a rule above it, when above 0
    bool no_frame = false;
    bool short_rows = false; // rows 0.8 times as high
    bool no_cell_margin = false;
    bool own_workbook = false; // export into a workbook of its own instead of printing
};

// Prints the grid's rows below what the page holds until the page is full (nine tenths of its
// height), a row whose first cell reads "<PAGE>", or the grid's end; or copies the grid into
// the export workbook while exporting. "~NL~" breaks a left-aligned cell text into two lines.
// Returns True when the grid is done; False at a page break, the printed body rows (and the
// "<PAGE>" row) then gone from the grid and its fixed rows kept, for the caller to start a new
// page and call again. A call that would remove nothing prints on to a row it can remove, so a
// caller's loop ends. The printer is left in the character scale below the grid.
bool print_grid_paged(report_grid& grid, const paged_grid_options& options = {});

} // namespace tavro
