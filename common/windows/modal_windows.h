#pragma once

namespace tavro {

// A modal window belongs to the window it stands over, and the window system is told so (the
// window's transient parent), also for a window the program shows without an owner: a window
// manager then minimises and restores the two together and keeps the modal window in front.
// Alone, a modal window minimised through its title bar left its frame answering nothing. A
// window made without a parent stands over the window the user works in (see window_in_front),
// and each modal window shows in front of the display's other windows, with a window manager or
// without one.
// Installed once, at the program's start.
void install_modal_windows();

} // namespace tavro
