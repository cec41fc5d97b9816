#pragma once

#include <functional>

class QWidget;

namespace tavro::test {

// Runs the steps once a modal window of the class shows (it is looked for every 5 ms, for two
// seconds); `missed` runs instead when none came. Free of the test framework, so that the
// benchmarks that walk the windows share it.
void when_modal_shows(const char* class_name, std::function<void(QWidget&)> steps,
                      std::function<void()> missed);

} // namespace tavro::test
