#pragma once

class QTableWidget;

namespace tavro {

class report_grid;

// Shows a report grid in a table widget as the grid control showed it: fixed rows and columns
// in the button colour, widths and heights from twips, each cell's text, font, colours,
// alignment and picture, and equal neighbours of merging rows spanned. The widget's own
// headers are hidden.
void show_report_grid(const report_grid& grid, QTableWidget* table);

// Takes the texts the user typed into the widget back into the grid.
void read_report_grid(const QTableWidget* table, report_grid& grid);

} // namespace tavro
