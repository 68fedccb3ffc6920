#pragma once

#include <KCalendarCore/Incidence>
#include <KCalendarCore/MemoryCalendar>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <utility>

// iCalendar files of the store: read with their time zones, written as
// iCalendar 2.0 with this program's PRODID and the local time zone.
namespace ICalendarFormat {

// The file's calendar, nullptr when the file cannot be read or parsed.
KCalendarCore::MemoryCalendar::Ptr readFile(const QString& path);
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
