#pragma once

namespace tavro {

// What the progress routines set on the frame window's progress bar. The bar itself holds
// the state; the routines read it, apply the rules and write it back.
struct progress_state {
    int maximum = 100; // the minimum is always 0
    int value = 0;
    bool visible = false;
    bool busy_pointer = false; // the hourglass over the bar
};

// The rules, apart from any bar.
void start_progress(progress_state& state, int step_count);
void step_progress(progress_state& state);
void finish_progress(progress_state& state);
// The step at which the bar fills and hides, and the last step that sets the hourglass.
int progress_hide_step(int maximum);
int progress_busy_step(int maximum);

// The bar the routines drive. The frame window registers its own bar (see
// common/windows/progress_bar.h); with none registered the routines do nothing.
class progress_display {
public:
    virtual ~progress_display() = default;
    virtual progress_state state() const = 0;
    virtual void show_state(const progress_state& state) = 0;
    virtual void started() {}  // colours, border and height of a busy bar
    virtual void stepped() {}  // the bar to the front of its window
    virtual void finished() {} // the screen's pointer back to the default
};

void set_progress_display(progress_display* display);
progress_display* current_progress_display();

void progress_start(int step_count);
void progress_step();
void progress_finish();

// A long step's bar: started with the step count, finished when the step leaves its scope on
// any path, so no early return or exception leaves the bar standing.
class progress_scope {
public:
    explicit progress_scope(int step_count) { progress_start(step_count); }
    ~progress_scope() { progress_finish(); }
    progress_scope(const progress_scope&) = delete;
    progress_scope& operator=(const progress_scope&) = delete;
};

// Lets the window messages that are waiting run, in the middle of a long step. Handlers of
// other windows and timers may run inside the caller. Long steps let messages run only
// through here.
void process_pending_messages();
// True while a long step lets messages run: a handler reached from here runs inside the
// step, whose windows must outlive it (the idle lock waits for the step to end).
bool inside_long_step();

} // namespace tavro
