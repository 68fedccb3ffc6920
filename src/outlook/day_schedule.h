#pragma once

#include <QDate>

// Appends the day's calendar entries to the open page file: one line for
// each entry still running from an earlier day, then one line with the
// entries that start on the day under their "<u>For mm/dd/yy:</u>" heading
// (an empty line when there are none). Recurring entries count by their
// occurrences.
void WriteDaySchedule(const QDate& day, qint16 fileNumber);
