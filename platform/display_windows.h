#pragma once

#include <QRect>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tavro {

// What the display itself says of the program's windows and its keyboard, where the program can
// ask it (an X11 display). Elsewhere (offscreen, another platform) nothing is known: every answer
// is empty and every request does nothing, and callers go by what the toolkit believes.
// Windows are named by their native ids (QWidget::winId).

enum class display_window_state {
    unknown,  // the display cannot be asked
    viewable, // mapped, and so are its parents
    hidden,   // it exists but the display does not show it (unmapped, or a parent is)
    gone,     // the display no longer has it (destroyed by another client)
};

// Whether the program can ask the display (an X11 connection).
bool display_answers();
display_window_state window_state_on_display(quintptr window);
// Where the display has the window, in root (screen) coordinates; empty when it cannot say.
std::optional<QRect> window_rect_on_display(quintptr window);
// The window that holds the display's keyboard focus: under a window manager the client window
// it belongs to; 0 when no window has it (none, the root window, a window of the window
// manager's own); empty when the display cannot be asked.
std::optional<quintptr> keyboard_focus_on_display();
// Gives the window the display's keyboard focus now: the request carries the display's current
// time, so that a focus another client set later than the program's last event does not outrank it.
void give_keyboard_focus_on_display(quintptr window);
// The window holds the display's keyboard focus, but the toolkit missed the word of it (a focus
// handed on while the window was being shown anew): the word is given again, so that what is
// typed reaches the window's focused control.
void renew_keyboard_focus_on_display(quintptr window);
// The windows as the display stacks them, lowest first: the window manager's clients where one
// runs, else the root window's children; empty when the display cannot be asked.
std::vector<quintptr> stacking_on_display();
// Whether a window manager runs on the display; false where the display cannot be asked.
bool window_manager_on_display();

} // namespace tavro
