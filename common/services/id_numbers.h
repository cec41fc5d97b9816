#pragma once

#include "platform/value.h"

#include <QString>

#include <optional>

namespace tavro {

// Checks a South African identity number: 13 characters, a month of 1 to 12 in characters 3
// and 4, character 7 matching the gender letter when one is given ("M" male, any other
// female), character 11 of 0 or 1, and the check digit of character 13. A number shorter
// than 7 characters passes unchecked. A failure leaves its reason in id_check_message.
bool check_id_number(const value& number, const std::optional<QString>& gender = std::nullopt);
// The birth date of a valid 13-character identity number as yyyy.mm.dd (the two-digit year
// takes its century from the window 1930-2029), else empty text.
QString birth_date_from_id(const value& number);
// A telephone number in the form +27...: blanks removed, a "+27" read as "0" and the first
// "0" written "+27"; with the apostrophe flag an apostrophe in front. Empty for a blank number.
QString format_phone_number(const value& number, bool apostrophe = false);

} // namespace tavro
