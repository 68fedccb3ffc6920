#pragma once

#include "platform/store/vtimezone_rules.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>

// The zone a recurring event recurs in, on whose wall clock its rules run: a
// zone of the system, or one that its file defines by VTIMEZONE rules.
class SeriesZone
{
public:
    explicit SeriesZone(const QTimeZone& zone = QTimeZone::utc()) : m_zone(zone) {}
    explicit SeriesZone(std::shared_ptr<const VTimeZoneRules> rules) : m_rules(std::move(rules)) {}

    // The wall-clock time of an instant, as a UTC date-time with that clock time.
    QDateTime toClock(const QDateTime& instant) const;
    // The instant of a wall-clock time given as toClock gives it (see LocalTime
    // for times the clocks skip).
    QDateTime fromClock(const QDateTime& clock) const;

private:
    QTimeZone m_zone;
    std::shared_ptr<const VTimeZoneRules> m_rules;
};
