#pragma once

#include <QDateTime>
#include <QString>

// How the bridge shapes store texts for a deck: the "00" position format,
// the leading number of a request value and the default date text.
namespace OutlookText {

// A position with at least two digits: 07, 99, 150.
QString positionText(int position);
// The leading decimal number of a text (07 gives 7), 0 when it has none;
// numbers too large for an int give INT_MAX.
int leadingNumber(const QString& text);

} // namespace OutlookText

// A date as the desktop writes it by default: the system locale's short
// date, followed by its short time when it is not the start of its day.
QString DefaultDateText(const QDateTime& when);
