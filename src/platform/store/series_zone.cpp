#include "platform/store/series_zone.h"

#include "platform/store/local_time.h"

QDateTime SeriesZone::toClock(const QDateTime& instant) const
{
    if (m_rules)
        return m_rules->wallClock(instant);
    const QDateTime local = instant.toTimeZone(m_zone);
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QDateTime SeriesZone::fromClock(const QDateTime& clock) const
{
    if (m_rules)
        return m_rules->instant(clock);
    return LocalTime::instant(clock.date(), clock.time(), m_zone);
}
