#pragma once

#include <QDateTime>
#include <QString>

// How the bridge shapes store texts for a deck: cuts that count characters
// (never half a surrogate pair), cuts of markup that keep the deck
// well-formed, the "00" position format, the leading number of a request
// value and the default date text.
namespace OutlookText {

// Unicode characters, a surrogate pair counting as one.
int characterCount(const QString& text);
// The first count characters of the text.
QString firstCharacters(const QString& text, int count);
// The longest start of a WML fragment that fits in limit characters and ends
// outside every entity ("&...;") and tag ("<...>"); elements that the cut
// leaves open are closed, their closing tags counted in the limit.
QString cutMarkup(const QString& markup, int limit);
// A position with at least two digits: 07, 99, 150.
QString positionText(int position);
// The leading decimal number of a text (07 gives 7), 0 when it has none;
// numbers too large for an int give INT_MAX.
int leadingNumber(const QString& text);

} // namespace OutlookText

// A date as the desktop writes it by default: the system locale's short
// date, followed by its short time when it is not the start of its day.
QString DefaultDateText(const QDateTime& when);
