/*
 * Checks the arithmetic of the progress bar on a plain progress_state, then the routines and the
 * scope object that work on a registered display, and last the handling of waiting messages. The
 * state tests take one state through start, step and finish and compare its fields. The display is
 * a global pointer, so the scope test registers a local one and clears the pointer before that
 * local goes away.
 */
#include "common/services/progress.h"
#include "tests/support/test_support.h"

#include <QTimer>

#include <stdexcept>

namespace tavro {
namespace {

// The bar after the start and the given number of steps.
progress_state after_steps(int step_count, int steps)
{
    progress_state state;
    start_progress(state, step_count);
    for (int i = 0; i < steps; ++i)
        step_progress(state);
    return state;
}

TEST(ProgressRules, HidingAndHourglass)
{
    // A count of 0 or less gives a maximum of 1, so one step fills the bar. With 100 steps the
    // value runs up to 94; step 95 sets it straight to 100 and hides the bar, and steps 96 to 120
    // leave it there.
    struct {
        const char* label;
        int step_count;
        int steps;
        int maximum;
        int value;
        bool visible;
        bool busy;
    } cases[] = {
        {"start 0", 0, 0, 1, 0, true, true},
        {"start 0, first step fills and hides", 0, 1, 1, 1, false, false},
        {"negative start", -5, 1, 1, 1, false, false},
        {"max 100, step 5 keeps the hourglass", 100, 5, 100, 5, true, true},
        {"max 100, step 94", 100, 94, 100, 94, true, true},
        {"max 100, step 95 fills and hides", 100, 95, 100, 100, false, false},
        {"max 100, steps beyond change nothing", 100, 120, 100, 100, false, false},
        {"max 10, step 8", 10, 8, 10, 8, true, true},
        {"max 10, step 9 hides", 10, 9, 10, 10, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const progress_state s = after_steps(c.step_count, c.steps);
        EXPECT_EQ(s.maximum, c.maximum);
        EXPECT_EQ(s.value, c.value);
        EXPECT_EQ(s.visible, c.visible);
        EXPECT_EQ(s.busy_pointer, c.busy);
    }
}

TEST(ProgressRules, OnlyTheFirstFivePercentSetTheHourglassAgain)
{
    progress_state state;
    start_progress(state, 100);
    state.busy_pointer = false; // as if something else reset the pointer
    step_progress(state);
    EXPECT_TRUE(state.busy_pointer);
    // These are steps 2 to 6. They carry the bar past five percent of 100 before the pointer is
    // cleared again, so step 7 has to leave it cleared.
    for (int i = 0; i < 5; ++i)
        step_progress(state);
    state.busy_pointer = false;
    step_progress(state); // step 7
    EXPECT_FALSE(state.busy_pointer);
    // Both limits drop the fraction: five percent of 10 is 0.5 and gives 0, ninety-five percent is
    // 9.5 and gives 9.
    EXPECT_EQ(progress_busy_step(10), 0);
    EXPECT_EQ(progress_hide_step(10), 9);
    EXPECT_EQ(progress_hide_step(100), 95);
}

TEST(ProgressRules, FinishHidesAndRestoresThePointer)
{
    progress_state state;
    // Finishing a bar that was not started is allowed and leaves it hidden.
    finish_progress(state);
    EXPECT_FALSE(state.visible);
    state = after_steps(50, 3);
    finish_progress(state);
    EXPECT_FALSE(state.visible);
    EXPECT_FALSE(state.busy_pointer);
    // Finishing hides the bar but keeps its value, here 3 of 50 steps.
    EXPECT_EQ(state.value, 3);
}

TEST(ProgressRules, RoutinesWithoutABarDoNothing)
{
    set_progress_display(nullptr);
    progress_start(10);
    progress_step();
    progress_finish();
    EXPECT_EQ(current_progress_display(), nullptr);
}

TEST(ProgressScope, FinishesTheBarOnEveryPath)
{
    // Keeps the last state shown and hands it back, so the routines can carry on from it and the
    // test can look at it afterwards.
    struct recording_display : progress_display {
        progress_state shown;
        progress_state state() const override { return shown; }
        void show_state(const progress_state& s) override { shown = s; }
    } display;
    set_progress_display(&display);
    // The bar is not stepped here, so its hiding must come from the end of the scope, whether the
    // lambda returns or throws.
    const auto step_over = [](int count, bool fail_early) {
        const progress_scope bar(count);
        if (fail_early)
            throw std::runtime_error("read failed");
    };
    struct {
        const char* label;
        int count;
        bool fail_early;
    } cases[] = {{"empty file, never stepped", 0, false}, {"a long file left early", 1000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            step_over(c.count, c.fail_early);
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(display.shown.visible);
        EXPECT_FALSE(display.shown.busy_pointer);
    }
    set_progress_display(nullptr);
}

TEST(ProcessPendingMessages, RunsWhatIsWaitingAndReturns)
{
    bool ran = false;
    bool inside = false;
    // A zero timer fires when the event queue is next worked off, so ran stays false until
    // process_pending_messages runs.
    QTimer::singleShot(0, [&] {
        ran = true;
        inside = inside_long_step();
    });
    EXPECT_FALSE(inside_long_step());
    process_pending_messages();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(inside) << "what runs in between runs inside the step";
    EXPECT_FALSE(inside_long_step());
    process_pending_messages(); // an empty queue returns at once
}

} // namespace
} // namespace tavro
