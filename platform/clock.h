#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace tavro {

// Today and now, with a fixed day for tests of date rules.
QDate today();
QDateTime now();
// The time of day now as hh:mm:ss (24-hour).
QString time_text_now();
void set_fixed_today(const QDate& day); // an invalid date restores the real clock
// The time of day while a fixed day is set (print-outs compared with stored pages).
void set_fixed_time(const QTime& time);

} // namespace tavro
