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
// The names the general-details window and its pages know these values by.
inline bool& register_shows_educators = attendance_shows_educators;
inline QString& selected_staff_post_number = opened_post_number;
// True in TAVRO-RUVAVO from its start: the staff time-table windows show the post of
// selected_staff_post_number and copy it into current_post_number.
extern bool post_from_staff_browser;
// True only while a new staff member is entered, which TAVRO-RUVAVO never starts.
extern bool new_record_flag;
// The post number of the staff member last deleted, re-activated or given remarks.
extern QString current_post_number;

void reset_staff_globals();

} // namespace tavro
