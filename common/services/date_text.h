#pragma once

#include "platform/value.h"

#include <QString>

#include <optional>

namespace tavro {

// Reads a year-first date text: year (one or two digits take their century from the window
// 1930-2029), month and day separated by "/", "-" or ".", optionally followed by a time
// (h:mm[:ss], with AM or PM). Nothing when the text names no date.
std::optional<date_value> read_date_text(QStringView text);
// A day count as yyyy.mm.dd.
QString display_date(double days);

// The display text of a date, a date text or any value: yyyy.mm.dd; a text with "." at
// positions 5 and 8 stays as it is; a text without any separator is taken as yyyymmdd; the
// zero date, empty text, null and anything that is no date give empty text.
QString show_date(const value& v);

// A typed date (yyyy/mm/dd, yyyy.mm.dd or yyyy-mm-dd) as a date: the zero date for empty text
// and for a text of the right form that names no day (31 February); today for any other form
// or a month or day out of range.
date_value text_to_date(const value& v);

// Month names and abbreviations, 1 to 12 (0 gives empty text). The language letter "A" picks
// Afrikaans, any other English; left out, it follows the program's language. A start month
// other than 1 counts months from fees_start_month.
QString month_name(int month, const std::optional<QString>& language = std::nullopt, int start = 1);
// As month_name; a blank language letter also follows the program's language, and month -1
// gives empty text.
QString month_abbreviation(int month, const std::optional<QString>& language = std::nullopt, int start = 1);
// Weekday names, 1 = Sunday to 7 = Saturday (0 gives empty text).
QString weekday_name(int day, std::optional<bool> afrikaans = std::nullopt);

} // namespace tavro
