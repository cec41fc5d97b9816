/*
 * Holds the staff state shared across the program and puts it back to its starting values on
 * request. Each starting value stands both in the definition and in reset_staff_globals; the two
 * must agree, post_from_staff_browser being the one that starts true.
 */
#include "ruvavo/staff/staff_globals.h"

#include "common/services/program_values.h"

namespace tavro {

bool show_educators = false;
bool attendance_shows_educators = false;
QString opened_post_number;
bool post_from_staff_browser = true;
bool new_record_flag = false;
QString current_post_number;
TAVRO_PROGRAM_VALUES(show_educators, attendance_shows_educators, opened_post_number,
                     post_from_staff_browser, new_record_flag, current_post_number);

void reset_staff_globals()
{
    show_educators = false;
    attendance_shows_educators = false;
    opened_post_number.clear();
    post_from_staff_browser = true;
    new_record_flag = false;
    current_post_number.clear();
}

} // namespace tavro
