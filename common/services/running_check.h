#pragma once

#include <QString>

namespace tavro {

// True when the title matches the pattern, case-insensitively and as a whole: "*" any run of
// characters, "?" any one character, "#" one digit, "[...]" one character of the list (ranges
// such as a-z allowed) and "[!...]" one character not in it; every other character itself.
bool title_matches_pattern(const QString& title, const QString& pattern);

// The process id of the first running suite program whose window title matches the pattern,
// 0 when none does.
qint64 find_window_by_title(const QString& pattern);

// True when a program whose title matches the pattern is running; the user has then been
// told that the request is refused.
bool refuse_if_running(const QString& pattern);

// The text before its first character of code 0; the whole text when it holds none.
QString text_before_nul(const QString& text);

} // namespace tavro
