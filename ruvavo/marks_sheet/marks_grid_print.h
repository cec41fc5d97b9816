#pragma once

#include <QString>

#include <vector>

namespace tavro {

class report_grid;

// Prints one grid of the marks sheet: with `druk_heads` and `New_Page` the printer choice
// comes first and a paper job starts (landscape for a grid of more than 20 columns) three
// lines down; the grid prints in Arial 8 below what the page holds, with the caption as its
// title when `druk_heads`, over as many pages as it needs; `Druk_Klaar` ends the document.
// False when the printer choice was cancelled.
bool druk_pnt_grid(const report_grid& dpg_grid, bool Druk_Klaar, bool druk_heads, bool New_Page,
                   const QString& caption);

// One document of the grids in order, the first with the caption as its title. A workbook
// export is saved with its message; on paper a document the printer did not take is said,
// and nothing claims it printed.
void print_marks_grids(const std::vector<const report_grid*>& grids, const QString& caption);

} // namespace tavro
