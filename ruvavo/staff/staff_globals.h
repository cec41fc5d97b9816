#pragma once

#include <QString>

namespace tavro {

// Program-wide values of the staff windows; they outlive the staff browser.

// The group chosen with the browser's toggle: False (other employees) when the program starts.
extern bool show_educators;
// The copy of show_educators that the staff attendance register reads.
extern bool attendance_shows_educators;
// The post number of the staff member opened last from the browser, as stored (trailing
// blanks kept); blank while none was opened. Not cleared when the member's window closes.
extern QString opened_post_number;

void reset_staff_globals();

} // namespace tavro
