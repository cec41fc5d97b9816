#pragma once

#include <Qt>

class QWidget;

namespace tavro::test {

// Presses Tab, from the control that has the keys, until the control has them; false when Tab
// comes round without reaching it. The control's window must have the keys.
bool tab_to(QWidget* control);

// How a user presses a control: a click of the left mouse button, or a key once Tab has brought
// the keys to it.
enum class press_way { click, space, enter };
const char* way_name(press_way way);
inline constexpr press_way every_press_way[] = {press_way::click, press_way::space, press_way::enter};

// Presses the control the way given; a key reaches it by Tab first (the test fails when Tab
// does not reach it).
void press_by(QWidget* control, press_way way);

} // namespace tavro::test
