#pragma once

#include <KCalendarCore/Incidence>

#include <QByteArray>

// The iCalendar reader keeps a DATE value as local midnight, which does not
// exist on a day whose clocks skip midnight (America/Havana 2026-03-08,
// Asia/Beirut 2026-03-29): the date of an all-day event or task on that day
// comes out invalid. Before a file is read, each such DTSTART, DTEND or DUE
// date is copied into an X-property that the reader keeps as text; after
// reading, the lost dates are put back as the first instant of their day.
namespace ICalGapDates {

QByteArray withCopies(const QByteArray& file);
void restore(KCalendarCore::Incidence& incidence);

} // namespace ICalGapDates
