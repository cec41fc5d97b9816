/*
 * Keeps one replaceable callback, which the hide request runs if set.
 */
#include "common/services/admin_menu.h"

namespace tavro {

namespace {

std::function<void()>& admin_menu_hider()
{
    // Built on first call, so registering during static initialisation works.
    static std::function<void()> hider;
    return hider;
}

} // namespace

void hide_admin_menu_form()
{
    if (admin_menu_hider())
        admin_menu_hider()();
}

void set_admin_menu_hider(std::function<void()> hider)
{
    admin_menu_hider() = std::move(hider);
}

} // namespace tavro
