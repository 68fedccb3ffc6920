#pragma once

#include <QDateTime>
#include <QString>

// How the bridge shapes store texts for a deck: the "00" position format and
// the default date text.
namespace OutlookText {

// A position with at least two digits: 07, 99, 150.
QString positionText(int position);

} // namespace OutlookText

// A date as the desktop writes it by default: the system locale's short
// date, followed by its short time when it is not the start of its day.
QString DefaultDateText(const QDateTime& when);
