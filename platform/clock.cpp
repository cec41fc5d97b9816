#include "platform/clock.h"

#include <ctime>

namespace tavro {

namespace {
QDate fixed_day;
QTime fixed_time;
} // namespace

QDate today()
{
    if (fixed_day.isValid())
        return fixed_day;
    // The local date needs the time zone, which the C library checks on disk at every call;
    // loops ask for today at every learner, so the date is taken again once a second.
    thread_local QDate day;
    thread_local std::time_t taken = 0;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    if (!day.isValid() || t.tv_sec != taken) {
        day = QDate::currentDate();
        taken = t.tv_sec;
    }
    return day;
}

QDateTime now()
{
    const QDateTime real = QDateTime::currentDateTime();
    if (!fixed_day.isValid())
        return real;
    return QDateTime(fixed_day, fixed_time.isValid() ? fixed_time : real.time());
}

QString time_text_now()
{
    if (fixed_day.isValid())
        return now().time().toString(QStringLiteral("HH:mm:ss"));
    // As for today: the local time checks the time zone on disk, and a print-out asks at every
    // page header. Within one second of the real clock the zone's offset cannot change, so the
    // text is made again only when the second does.
    thread_local QString text;
    thread_local std::time_t taken = 0;
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    if (text.isEmpty() || t.tv_sec != taken) {
        text = QDateTime::fromSecsSinceEpoch(t.tv_sec).time().toString(QStringLiteral("HH:mm:ss"));
        taken = t.tv_sec;
    }
    return text;
}

void set_fixed_today(const QDate& day)
{
    fixed_day = day;
    if (!day.isValid())
        fixed_time = QTime();
}

void set_fixed_time(const QTime& time)
{
    fixed_time = time;
}

} // namespace tavro
