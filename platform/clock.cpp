#include "platform/clock.h"

namespace tavro {

namespace {
QDate fixed_day;
QTime fixed_time;
} // namespace

QDate today()
{
    return fixed_day.isValid() ? fixed_day : QDate::currentDate();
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
    return now().time().toString(QStringLiteral("HH:mm:ss"));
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
