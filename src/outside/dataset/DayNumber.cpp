/*
 * Converts between day numbers and QDate/QDateTime by splitting a day number into whole days from
 * day zero plus milliseconds since midnight, and joining them back.
 */
#include "outside/dataset/DayNumber.h"

#include <cmath>

namespace {

const QDate kDayZero(1899, 12, 30);

}

DayParts splitDayNumber(double dayNumber)
{
    const double whole = std::trunc(dayNumber);
    qint64 days = static_cast<qint64>(whole);
    // fabs keeps the time positive for negative numbers: -1.25 gives day -1 at 06:00.
    qint64 msecs = std::llround(std::fabs(dayNumber - whole) * kMsecsPerDay);
    // For example, a fraction of 0.99999999999 rounds to 86400000 ms, which becomes the next day
    // at 00:00.
    if (msecs >= kMsecsPerDay) { // rounding reached the next midnight
        msecs -= kMsecsPerDay;
        ++days;
    }
    return {kDayZero.addDays(days), static_cast<int>(msecs)};
}

double dayNumberOf(const QDate& date, int msecs)
{
    const double days = static_cast<double>(kDayZero.daysTo(date));
    const double fraction = static_cast<double>(msecs) / kMsecsPerDay;
    // This is the inverse of the split: day -1 with 6 hours gives -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime dateTimeFromDayNumber(double dayNumber)
{
    if (dayNumber == 0)
        return {};
    const DayParts parts = splitDayNumber(dayNumber);
    return QDateTime(parts.date, QTime::fromMSecsSinceStartOfDay(parts.msecs));
}

double dayNumberFromDateTime(const QDateTime& moment)
{
    if (!moment.isValid())
        return 0;
    return dayNumberOf(moment.date(), moment.time().msecsSinceStartOfDay());
}
