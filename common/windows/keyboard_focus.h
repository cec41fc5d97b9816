#pragma once

class QStyle;
class QWidget;

namespace tavro {

// How the keyboard works in every window of the programs, where Qt alone would leave a keyboard
// user stuck:
// - Tab and Shift+Tab leave a multi-line text box instead of typing a tab into its text, and a
//   grid instead of walking its cells (the arrow keys move inside it);
// - Enter presses the focused push or tool button, as Space does, also outside dialogs and on
//   buttons that are no dialog's default;
// - the focused button carries a clear mark, whatever the background or the button's own look;
// - a window or dialog that opens takes the focus, so that the next key (Esc among them) is
//   its own, and hands it back as it closes; a window closed before the display activated it
//   does not keep the activation when it comes late;
// - a window of the frame's work area that put its focus on a control while it stood behind
//   another keeps it there when it comes to the front again.
// Installed once, at the program's start, before the first window is made.
void install_keyboard_focus();
// The window the user works in: of the program's windows that show, the one last opened or
// brought to the front, a late activation of an older window not counted (`except` left out).
// Null before install_keyboard_focus.
QWidget* window_in_front(const QWidget* except = nullptr);
// Makes the window the active one, also where the display has given it the keys already and the
// widgets missed the word: no word comes again for a focus that does not change.
void make_active_window(QWidget* window);
// Shows a panel of a window (an editor, a set of options) in front of the window's other controls
// and gives the keys to its first control, a box's value selected: the window now waits for the
// panel, and the keys would otherwise stay with the control behind it (a list), where what is
// typed is lost.
void show_panel_in_front(QWidget* panel);
// A new copy of the style the programs draw by, focus marks and all, as the base of a style of a
// control's own (a style that names no base draws by the desktop's plain style instead).
QStyle* make_program_style();

} // namespace tavro
