#pragma once

#include "platform/store/vtimezone_rules.h"

#include <KCalendarCore/Incidence>
#include <KCalendarCore/MemoryCalendar>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <utility>

// iCalendar files of the store: read with their time zones, written as
// iCalendar 2.0 with this program's PRODID and the local time zone.
namespace ICalendarFormat {

// A file's calendar, with the zones that only its VTIMEZONE blocks define.
struct CalendarFile
{
    KCalendarCore::MemoryCalendar::Ptr calendar;
    VTimeZoneRules::Zones zones;
};

// Reads a file (see CalendarText for the shapes it mends); throws
// std::runtime_error saying why when it cannot be read or parsed.
CalendarFile readFile(const QString& path);
// Puts the incidences of one file in their stable order: by UID, then by
// RECURRENCE-ID (a calendar hands them out in no fixed order).
template <class List> void sortInFileOrder(List& incidences)
{
    std::sort(incidences.begin(), incidences.end(), [](const auto& a, const auto& b) {
        return std::make_pair(a->uid(), a->recurrenceId()) < std::make_pair(b->uid(), b->recurrenceId());
    });
}

// A whole file holding the one incidence.
QByteArray write(const KCalendarCore::Incidence::Ptr& incidence);

// A local date-time as the store writes it: in the system's time zone, or in
// UTC when that is the local time.
QDateTime zoned(const QDateTime& local);
// A date-time of a file as a local one.
QDateTime local(const QDateTime& stored, bool allDay);

} // namespace ICalendarFormat
