#pragma once

#include "platform/store/vtimezone_rules.h"

#include <KCalendarCore/Incidence>

#include <QByteArray>

// iCalendar files as other programs and test suites write them, made
// readable for the calendar reader, which refuses these shapes:
// - a calendar without a VERSION line (khal's and other tools' files);
// - events, to-dos or journals with no VCALENDAR around them.
// A DTSTART in a zone of the file's own VTIMEZONE rules is marked with the
// zone's TZID, which the reader does not keep.
namespace CalendarText {

QByteArray readable(const QByteArray& file, const VTimeZoneRules::Zones& zones);
// The TZID of a zone of the file's own rules that the incidence starts in; empty for any other.
QByteArray startZone(const KCalendarCore::Incidence& incidence);

} // namespace CalendarText
