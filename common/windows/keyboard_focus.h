#pragma once

namespace tavro {

// How the keyboard works in every window of the programs, where Qt alone would leave a keyboard
// user stuck:
// - Tab and Shift+Tab leave a multi-line text box instead of typing a tab into its text;
// - Enter presses the focused push or tool button, as Space does, also outside dialogs and on
//   buttons that are no dialog's default;
// - the focused button carries a clear mark, whatever the background or the button's own look;
// - a window or dialog that opens takes the focus, so that the next key (Esc among them) is
//   its own, and hands it back as it closes.
// Installed once, at the program's start, before the first window is made.
void install_keyboard_focus();

} // namespace tavro
