#pragma once

#include <QDate>
#include <QDateTime>

namespace tavro {

// Today and now, with a fixed day for tests of date rules.
QDate today();
QDateTime now();
// The time of day now as hh:mm:ss (24-hour).
QString time_text_now();
void set_fixed_today(const QDate& day); // an invalid date restores the real clock

} // namespace tavro
