#pragma once

#include <QDateTime>
#include <QTimeZone>

// Days and wall-clock times on days whose clocks jump. Where the clocks skip
// an hour, a time inside the skip does not exist; it is read with the offset
// in force before the skip, as the iCalendar standard says, so it lands as
// far after the skip as it lay inside it (02:30 on a day that goes from 02:00
// to 03:00 is 03:30). The first instant of a day is QDate::startOfDay: its
// midnight, or the first time that exists when the clocks skip midnight
// (America/Havana, 2026-03-08).
namespace LocalTime {

// A wall-clock time in the zone, or in local time.
QDateTime instant(const QDate& date, const QTime& time, const QTimeZone& zone);
QDateTime instant(const QDate& date, const QTime& time);

} // namespace LocalTime
