/*
 * Drives the registered progress bar: each progress_ routine copies the display's state, lets the
 * matching rule change the copy, shows it and then calls the display's hook. The bar's position
 * stays in the display between calls. Message pumping is separate and counts its nesting for
 * inside_long_step.
 */
#include "common/services/progress.h"

#include <QCoreApplication>

#include <algorithm>

namespace tavro {

namespace {

progress_display* m_display = nullptr;
int m_pumping_depth = 0;

// Whole parts of Max x 0.95 and Max x 0.05, in integers so 95 % of 100 is exactly 95.
int whole_percent(int maximum, int percent)
{
    // Multiplied as long long, since an int overflows at 95 % of some 22.6 million; fractions
    // drop, so 95 % of 10 is 9.
    return static_cast<int>(static_cast<long long>(maximum) * percent / 100);
}

} // namespace

int progress_hide_step(int maximum)
{
    return whole_percent(maximum, 95);
}

int progress_busy_step(int maximum)
{
    return whole_percent(maximum, 5);
}

void start_progress(progress_state& state, int step_count)
{
    state.visible = true;
    state.maximum = std::max(step_count, 1);
    state.value = 0;
    state.busy_pointer = true;
}

void step_progress(progress_state& state)
{
    state.value = std::min(state.value + 1, state.maximum);
    // With a maximum of 100 the bar fills and hides at step 95; steps 6 to 94 leave the pointer
    // alone.
    if (state.value >= progress_hide_step(state.maximum)) {
        state.value = state.maximum;
        state.busy_pointer = false;
        state.visible = false;
    } else if (state.value <= progress_busy_step(state.maximum)) {
        state.busy_pointer = true;
    }
}

void finish_progress(progress_state& state)
{
    state.busy_pointer = false;
    state.visible = false;
}

void set_progress_display(progress_display* display)
{
    // The display is not owned: it must be unregistered with null before it is destroyed.
    m_display = display;
}

progress_display* current_progress_display()
{
    return m_display;
}

void progress_start(int step_count)
{
    if (!m_display)
        return;
    progress_state state = m_display->state();
    start_progress(state, step_count);
    m_display->show_state(state);
    m_display->started();
}

void progress_step()
{
    if (!m_display)
        return;
    progress_state state = m_display->state();
    step_progress(state);
    m_display->show_state(state);
    m_display->stepped();
}

void progress_finish()
{
    if (!m_display)
        return;
    progress_state state = m_display->state();
    finish_progress(state);
    m_display->show_state(state);
    m_display->finished();
}

void process_pending_messages()
{
    if (!QCoreApplication::instance())
        return;
    ++m_pumping_depth;
    // Counts down on an exception too. A handler may pump again, so an inner return takes 2 to 1
    // and the outer step still counts.
    struct leave {
        ~leave() { --m_pumping_depth; }
    } on_return;
    QCoreApplication::processEvents();
}

bool inside_long_step()
{
    return m_pumping_depth > 0;
}

} // namespace tavro
