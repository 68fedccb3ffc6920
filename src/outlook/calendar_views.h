#pragma once

#include <QDate>
#include <QString>

class AppointmentItem;

// The calendar of one day: the restriction texts, the entry lines and the
// day's block of a calendar deck.

// "[Start] < "day 12:00 AM" AND [End] > "day 12:00 AM"": entries running at
// the day's first moment that began before it.
QString SpanningRestriction(const QDate& day);
// "[Start] >= "day 12:00 AM" AND [Start] < " next day 12:00 AM"": entries
// starting on the day.
QString StartingRestriction(const QDate& day);

// Appends the day's entries to the open page file: one line for each entry
// still running from an earlier day, then one line with the entries that
// start on the day under their "<u>For mm/dd/yy:</u>" heading (an empty line
// when there are none). Recurring entries count by their occurrences.
void WriteDaySchedule(const QDate& day, qint16 fileNumber);

// The times ("All day" for an all-day entry), the subject, the location
// when there is one and the body's first line, each followed by "<br/>".
QString FormatAppointmentLine(const AppointmentItem& appointment);
