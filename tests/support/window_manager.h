#pragma once

#include <QImage>
#include <QList>
#include <QStringList>

class QWidget;

namespace tavro::test {

// Asks of the X display's window manager what a user asks of it with the mouse, for the tests
// that run on a real display (tests/support/on_real_display).

// Whether the display has a window manager; false on every other platform.
bool window_manager_runs();
// Waits until the window manager shows the window (its WM_STATE is NormalState).
bool managed_by_window_manager(const QWidget* window);
// Minimises the window as its title bar's minimise button does; gives whether it was.
bool minimise_through_window_manager(const QWidget* window);
// Waits until the window manager names the window the active one: the one the keys go to,
// whether or not Qt has heard of it yet.
bool active_on_display(const QWidget* window);
// Closes the window as its title bar's close box does; gives whether it closed.
bool close_through_window_manager(const QWidget* window);
// Brings the window to the front as a task bar or Alt+Tab does, restoring it when minimised.
void activate_through_window_manager(const QWidget* window);
// Puts the window under every normal window, as the window menu's "Always on bottom" does.
void put_on_bottom_layer(const QWidget* window);
// Sends the window the close message a window manager sends at its close box or Alt+F4
// (WM_DELETE_WINDOW), also on a display without one.
void send_close_message(const QWidget* window);
// Presses keys or clicks on the display as a user at its keyboard and mouse does (xdotool with
// the arguments); gives whether it ran. Nothing happens on other platforms.
bool act_on_display(const QStringList& xdotool_arguments);
// What the display's screen shows now; a null image on other platforms.
QImage screen_shot();

// The program's windows that show, from the bottom up, as the display stacks them: the window
// manager's account where one runs, else the X server's. Empty on every other platform.
QList<QWidget*> stacked_windows();

} // namespace tavro::test
