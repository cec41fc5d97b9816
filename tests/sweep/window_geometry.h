#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tavro::test {

// What a user would see wrong in a shown window, one line a fault, each naming the control by
// its path of object names below the window:
// - a caption, button or check-box text, group title, tab title, column heading or list item
//   that does not fit the room its control gives it at the font it is drawn in (the style's
//   margins, frames, indicators and sort arrows allowed for);
// - an item of a drop-down that does not fit the drop-down's text field;
// - a text drawn with part of its ink clipped away: an accent above a capital past the top of
//   its label, a cell's text past the edge of its cell;
// - a box that can be typed in whose value is padded with blanks, so that what is typed goes
//   out of sight or past the box's limit;
// - a control that reaches past its parent's edge, or that a sibling partly covers (a control
//   that lies wholly on a plain panel or picture lies on it on purpose);
// - a widget smaller than its layout needs;
// - a disabled button whose picture looks as it does enabled;
// - a window that covers the caption of a window of the frame in part, or whole when it is a
//   window of its own; a title that the window system's title bar would cut;
// - a list whose rows or columns run past its view with no scroll bar to reach them, a grid
//   whose columns run past its view, and a grid of a few rows (a month, a week of periods)
//   whose rows run past its view;
// - a list or grid that the window sized to hold its rows (fit_height_to_rows) and that does
//   not show them all, or shows a scroll bar.
QStringList geometry_faults(QWidget& window);

} // namespace tavro::test
