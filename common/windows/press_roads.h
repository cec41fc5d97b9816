#pragma once

#include <functional>

class QAbstractItemView;
class QHeaderView;
class QModelIndex;
class QObject;
class QPoint;
class QWidget;

namespace tavro {

// Every control that acts on a mouse press acts from the keyboard too, and Tab reaches it: a
// window gives such a control its act through one of these, never through a mouse handler of
// its own, so that no act is left to the mouse alone.

// The keys that act as the press.
enum class press_keys {
    // A control that works as a button: Enter and Space.
    enter_space,
    // A box that is not typed into and drops a list: Enter and Space, and the keys that open a
    // drop-down list (Down, Alt+Down, F4).
    drop_down,
    // A box that is typed into and drops a list or a calendar besides: the drop-down keys Alt+Down
    // and F4 only, as Space types a blank and Enter moves on.
    typed_box,
};

// The act of a press of the left mouse button on the control (of any button with
// `any_button`), and of the keys while the control has them. The act takes the press (a button
// does not go down under a window the act opens), except on a box that is typed into, which
// still places its cursor.
void act_on_press(QWidget* control, std::function<void()> action, press_keys keys = press_keys::enter_space,
                  bool any_button = false);
// The act of a double click on the control, and of the keys.
void act_on_double_click(QWidget* control, std::function<void()> action,
                         press_keys keys = press_keys::typed_box);
// The act of the right mouse button on the control, and of the context-menu keys (Menu,
// Shift+F10) while it has the keys.
void act_on_right_press(QWidget* control, std::function<void()> action);
// The same for an act that takes place where the button was pressed, or for the keys at the
// current entry of a list or grid (else the control's middle): in the viewport's coordinates for
// a list or grid, else in the control's.
void act_on_right_press_at(QWidget* control, std::function<void(const QPoint& at)> action);

// A list or grid whose entry acts on a click or a double click: Enter on the current entry
// acts too, and for a click Space as well (Enter is the double click's where a view has both).
// The action gets the entry clicked or the current one.
// A list whose click stands for its choice acts also when the arrow keys (Page Up, Page Down,
// Home and End among them) move its current entry, as a list box's click does.
// A grid whose Enter and typed keys open its cell for typing takes the act on F4 alone; a view
// whose Enter does something else of its own, on Space alone.
enum class entry_press { click, double_click, click_and_moves };
enum class entry_keys { usual, f4_only, space_only };
void act_on_entry(QAbstractItemView* view, std::function<void(const QModelIndex&)> action,
                  entry_press press = entry_press::click, entry_keys keys = entry_keys::usual);

// Column headings that act on a click (a list sorted by the column clicked): Tab reaches the
// headings, Left and Right (Home and End) choose one, framed while the headings have the keys,
// and Enter and Space act on it as a click does.
void act_on_heading(QHeaderView* header, std::function<void(int section)> action);
// The same for the headings of a view that sorts itself on a click (sorting enabled): the keys
// click the chosen heading. A header takes one road; later calls leave it as it is.
void act_on_heading(QHeaderView* header);

// Whether the control acts on a press through one of the above (the keyboard walk presses it),
// and the key that presses it (0 for none).
bool has_press_road(const QObject* control);
int press_road_key(const QObject* control);

} // namespace tavro
