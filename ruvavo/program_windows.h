#pragma once

namespace tavro {

// Wires every window that TAVRO-RUVAVO's menus open, as the program does before it shows its
// frame; the tests that walk the whole program call it too.
void install_ruvavo_windows();

} // namespace tavro
