#include "platform/store/local_time.h"

namespace LocalTime {

QDateTime instant(const QDate& date, const QTime& time, const QTimeZone& zone)
{
    const QDateTime exact(date, time, zone);
    return exact.isValid() ? exact : date.startOfDay(zone).addMSecs(time.msecsSinceStartOfDay());
}

QDateTime instant(const QDate& date, const QTime& time)
{
    const QDateTime exact(date, time);
    return exact.isValid() ? exact : date.startOfDay().addMSecs(time.msecsSinceStartOfDay());
}

} // namespace LocalTime
