#pragma once

#include <QDate>
#include <QString>

// The restriction texts that pick a day's calendar entries from the store.

// "[Start] < "day 12:00 AM" AND [End] > "day 12:00 AM"": entries running at
// the day's first moment that began before it.
QString SpanningRestriction(const QDate& day);
// "[Start] >= "day 12:00 AM" AND [Start] < " next day 12:00 AM"": entries
// starting on the day.
QString StartingRestriction(const QDate& day);
