#pragma once

class QWidget;

namespace tavro {

// The program's windows in the order they were loaded (made), as the window list of the
// running program: the frame first. A window counts from its making until it is gone or has
// been hidden after it showed; one that is made but not yet shown (still loading) counts.

// Starts keeping the list; called once at the program's start, before the first window is
// made. Also sets the close-out of the table opener: after the in-use and corrupt messages the
// window loaded last is unloaded, and the program ends when that was its only window.
void install_window_list();

// The window loaded last, or nullptr.
QWidget* last_loaded_window();

// Unloads the window loaded last, as its close box would; ends the program when it is the only
// loaded window.
void unload_last_loaded_window();

} // namespace tavro
