#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

class QImage;

namespace tavro {

class report_grid;

// A cell picture's measures in twips, from the resolution it carries (96 to the inch when it
// carries none).
QSizeF picture_twips(const QImage& picture);

// Gives columns 0 to `last_column` - 1 (all when none is given) the widths their texts need
// in the printer's fonts, plus `cell_margin` twips on each side, and a column of cell pictures
// the width of its widest picture; column 0 never narrows, and a column without any text or
// picture keeps its width unless `widen_blank_columns` shares the spare
// printable width among such columns. `row_height` sets every row's height; `scale_fonts`
// measures at sizes scaled to the page. A grid whose tag is "autofit" is left alone; a fitted
// grid is tagged so. The printer's scale and font are as they were afterwards.
void fit_grid_to_page(report_grid& grid, double cell_margin, std::optional<int> last_column = std::nullopt,
                      bool widen_blank_columns = false, std::optional<double> row_height = std::nullopt,
                      bool scale_fonts = false);

// Prints a cell text of several lines (split at "~NL~", once, or at each line break) one under
// the other from `left_x`, each cut to the width, and returns the printer's y at the last line;
// the printer's y is then put back where it was.
double print_cell_text(double left_x, const QString& cell_text, double column_width);

// The text cut from the right until it fits the width on the printer, or one character is
// left; a blank text gives empty text.
QString fit_text_to_width(const QString& cell_text, double column_width);
// The same for a text whose width on the printer the caller has measured, with the width of
// what is left: a text that fits is not measured again.
struct fitted_text {
    QString text;
    double width = 0;
};
fitted_text fit_measured_text(const QString& cell_text, double text_width, double column_width);

} // namespace tavro
