#pragma once

class QAbstractItemView;

namespace tavro {

// A list or grid that the window sizes to show its rows: the height it needs for that many
// rows as it draws them (its heading, the rows at their drawn heights, its frame and a
// horizontal scroll bar when its columns are wider than it), whatever the font and style.
int height_for_rows(const QAbstractItemView* view, int rows);
// Gives the view the height for its rows, but no more than `most` pixels; a view that then
// holds all its rows shows no scroll bar. The view is marked (see rows_fitted_property) with
// whether it holds them all.
void fit_height_to_rows(QAbstractItemView* view, int rows, int most);
// The property of a view sized by fit_height_to_rows: True when it was given room for all its
// rows.
const char* rows_fitted_property();

} // namespace tavro
