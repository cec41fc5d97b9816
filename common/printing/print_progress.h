#pragma once

#include <QString>

namespace tavro {

// What the print-progress window wys_druk_vordering shows. The print framework fills and hides
// it through these routines; the window (common/printing/wys_druk_vordering.h) registers a view
// that mirrors the state. With no view registered only the state changes.
struct print_progress_state {
    bool visible = false;
    QString wdv_opskrif;                           // the job's heading
    QString wdv_drukker;                           // the printer's name
    QString wdv_bladsy = QStringLiteral("bladsy"); // the page number
    bool animation_running = false;
    int loads = 0; // how often the window was loaded afresh
};

class print_progress_view {
public:
    virtual ~print_progress_view() = default;
    // Shows the state; the window repaints at once, since the caller keeps the thread busy.
    virtual void show_state(const print_progress_state& state) = 0;
    // Unloads the window: it is built afresh when next shown.
    virtual void unload() {}
};

void set_print_progress_view(print_progress_view* view);
print_progress_view* current_print_progress_view();

const print_progress_state& print_progress();
// Unloads the window and shows it afresh with its animation running.
void show_print_progress();
// Hides the window and stops its animation.
void hide_print_progress();
void set_print_progress_heading(const QString& text);
void set_print_progress_printer(const QString& name);
void set_print_progress_page(const QString& text);
void reset_print_progress();

} // namespace tavro
