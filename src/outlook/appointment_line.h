#pragma once

#include <QString>

class AppointmentItem;

// The times ("All day" for an all-day entry), the subject, the location
// when there is one and the body's first line of a calendar entry, each
// followed by "<br/>".
QString FormatAppointmentLine(const AppointmentItem& appointment);
