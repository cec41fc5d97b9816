#pragma once

namespace tavro {

class report_grid;

// Copies the grid into the current export worksheet from export_row (at least 6) on, one
// worksheet row a visible grid row: the cells' values, fonts (at least 8 points), colours and
// alignment, turned "~~R~~" headings, hidden columns, merged equal neighbours of merging rows,
// borders round the block with the heading rows shaded and rows grouped `rule_interval` at a
// time, and widths fitted to the values. export_row ends after the last row written.
// `own_workbook` is accepted for the grid's own workbook and changes nothing.
void export_grid_to_excel(const report_grid& grid, int heading_rows, int rule_interval,
                          bool own_workbook = false);

// The grid printers' export roads: while a report is exported the grid goes into its
// workbook; with `own_workbook` into a workbook of its own that the user names (nothing when
// the user cancels). True when either road was taken and nothing is to be printed.
bool export_grid_instead_of_printing(const report_grid& grid, int heading_rows, int rule_interval,
                                     bool own_workbook);

} // namespace tavro
