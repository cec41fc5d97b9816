#pragma once

namespace tavro {

// The current week's register duty of every class of every grade: the register teacher and
// "OK" for each weekday done. Prints on the job in progress and ends the report; prints
// nothing when the register-duty file holds no records.
void print_staff_control_sheet();

} // namespace tavro
