#pragma once

#include <functional>

namespace tavro {

// Hides the administration menu, loading it hidden first when it is not loaded (the grade
// averages end so). The shell registers how; without a registration nothing happens.
void hide_admin_menu_form();
void set_admin_menu_hider(std::function<void()> hider);

} // namespace tavro
