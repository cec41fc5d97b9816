/*
 * Keeps one shared state of the printing progress and hands it to the registered view after each
 * change. Without a view the state is still kept and can be read.
 */
#include "common/printing/print_progress.h"

namespace tavro {

namespace {

print_progress_state state;
print_progress_view* view = nullptr;

void refresh()
{
    if (view)
        view->show_state(state);
}

} // namespace

void set_print_progress_view(print_progress_view* v)
{
    // The pointer is only borrowed: set null before the view is destroyed. The new view sees
    // nothing until the next change.
    view = v;
}

print_progress_view* current_print_progress_view()
{
    return view;
}

const print_progress_state& print_progress()
{
    return state;
}

void show_print_progress()
{
    if (view)
        view->unload();
    // The load count alone survives the reset.
    const int loads = state.loads + 1;
    state = print_progress_state{};
    state.loads = loads;
    state.visible = true;
    state.animation_running = true;
    refresh();
}

void hide_print_progress()
{
    state.visible = false;
    state.animation_running = false;
    refresh();
}

void set_print_progress_heading(const QString& text)
{
    state.wdv_opskrif = text;
    refresh();
}

void set_print_progress_printer(const QString& name)
{
    state.wdv_drukker = name;
    refresh();
}

void set_print_progress_page(const QString& text)
{
    state.wdv_bladsy = text;
    refresh();
}

void reset_print_progress()
{
    state = print_progress_state{};
    refresh();
}

} // namespace tavro
