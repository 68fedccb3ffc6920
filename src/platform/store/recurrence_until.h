#pragma once

#include <KCalendarCore/Incidence>

// The calendar reader takes an UNTIL without a zone ("UNTIL=20270325T200000")
// as a time of the PC's zone; a floating UNTIL means a time of DTSTART's zone,
// so a series in another zone lost its last occurrence. This reads each such
// UNTIL of the incidence's rules again, in DTSTART's zone.
namespace RecurrenceUntil {

void readInStartZone(KCalendarCore::Incidence& incidence);

} // namespace RecurrenceUntil
