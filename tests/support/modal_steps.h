#pragma once

#include <functional>

class QWidget;

namespace tavro::test {

// Runs the steps once a modal window of the class shows (it is looked for every 5 ms, for two
// seconds); the test fails when none came.
void on_modal(const char* class_name, std::function<void(QWidget&)> steps);

// Presses a button of the printer choice once it shows ("druk_ok" PRINT, "druk_stop" CANCEL).
void press_on_printer_choice(const char* button);

// Closes every top-level window and deletes what waits for deletion, so that no window of a
// test lives on into the next.
void close_windows();

} // namespace tavro::test
