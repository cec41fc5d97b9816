#pragma once

class QHeaderView;
class QListWidget;
class QRect;
class QSize;
class QTableView;
class QTreeView;
class QString;
class QWidget;

namespace tavro {

// Screen lengths in twips (1440 to the inch) as pixels of the widget's screen.
int twips_to_pixels_x(const QWidget* widget, double twips);
int twips_to_pixels_y(const QWidget* widget, double twips);
QSize twips_to_size(const QWidget* widget, double width, double height);
QRect twips_rect(const QWidget* widget, double left, double top, double width, double height);
// A column's width in pixels, but never narrower than its heading (with the sort arrow where
// the header shows one), so a narrow laid-out width does not cut the heading. A column without
// a heading keeps its width, and so does one of width 0 (hidden).
int width_keeping_heading(const QHeaderView* header, int column, int pixels);
// Gives the column that width.
void set_column_width_keeping_heading(QHeaderView* header, int column, int pixels);
// Takes what a filled grid's columns run past its view (beside the vertical scroll bar when
// its rows need one) off its widest column, as far as that column's heading and longest value
// allow.
void fit_columns_into_view(QTableView* view);
// A column of a filled list: its laid-out width (none: -1), never narrower than its heading or
// its longest text, so no value shows cut. A width of 0 keeps the column hidden.
void set_column_width_keeping_contents(QTreeView* view, int column, int pixels);

// Centres the window on the screen, 480 twips above the middle. A window in the frame's MDI
// area moves its sub-window. A window that would cover part of the caption of a window in the
// frame (a window of its own: any of it) goes below that caption instead, when the screen has
// room for it there.
void centre_form(QWidget* window);
// Centres a window of its own over the window of `opener`, then keeps the captions and headings
// it would cover seen, as centre_form does.
void centre_over(QWidget* window, const QWidget* opener);
// A dialog that the program shows without placing it, which Qt centres over its parent, goes
// below the caption of a window in the frame that it would cover, as centre_form does: below
// the window's headings too (see mark_form_caption) where the screen has room for that.
// Installed once, at the program's start.
void install_dialog_placement();
// Marks a label of a window in the frame as one of its captions (its title, its grade-year):
// a window of its own that centre_form or Qt places goes below it too, as it does below the
// window's title bar, since the user reads from it what the window stands over.
void mark_form_caption(QWidget* label);
bool is_form_caption(const QWidget* label);
// The window that a window of its own opens (or was opened) over: its parent's window, else the
// window of its own last activated that still shows. Null for none.
QWidget* opened_over(const QWidget* window);
// The program's frame: its main window that shows; null where none does (a window tried alone).
QWidget* program_frame_window();
// Takes the Close command from the window: no close box, no Close in the system menu, and
// a close asked for by the window system (Alt+F4) is ignored. The program may still close it.
void disable_close_button(QWidget* window);
// Gives the window rounded corners; the corner size is in pixels.
void round_window_corners(QWidget* window, int corner_size);
// Fills the list box with the text's lines, wrapped at the width (see wrapped_list_items).
void fill_list_wrapped(QString& text, int width, QListWidget* list_box);
// Closes and destroys the window when it exists; a window in the MDI area goes with its
// sub-window. Not for a window's own handlers, which close themselves.
void unload_form(QWidget* window);

// Brings a window that is already open to the front of the frame's work area (or of the
// desktop, standing alone) as the active one, for a second request to open it.
void bring_to_front(QWidget* window);

} // namespace tavro
