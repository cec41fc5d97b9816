#pragma once

#include "platform/value.h"

#include <QString>

namespace tavro {

// A value as the marks routines read it: its text by the leading-number rule (blanks ignored,
// "A" and group names 0); a stored single at the value of its shortest decimal text.
double mark_number(const value& v);
double stored_number(float stored);

// The number with exactly `decimals` decimals, rounded half away from zero on its decimal text
// (82.25 gives 82.3, 64.5 with none gives 65), "." as separator, no grouping.
QString fixed_decimals(double x, int decimals);
// fixed_decimals worked digit by digit on the 15-digit text, for any number; fixed_decimals
// takes a shorter way where the result is the same.
QString fixed_decimals_of_digits(double x, int decimals);
// The same text read back: the rounded value later steps compare.
double rounded_to(double x, int decimals);

// No mark: null, blank after trimming, or "A" in any letter case.
bool is_no_mark(const value& mark);

} // namespace tavro
