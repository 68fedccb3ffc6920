#pragma once

#include <QString>

// Texts read as characters and numbers rather than UTF-16 units.
namespace PlainText {

// Unicode characters, a surrogate pair counting as one.
int characterCount(const QString& text);
// Where the character at index `at` ends: after the pair when a high and a
// low surrogate stand there, else after the unit.
int characterEnd(const QString& text, int at);
// The first count characters of the text; a surrogate pair is never split.
QString firstCharacters(const QString& text, int count);
// The leading decimal number of a text, blanks before it skipped (" 07"
// gives 7); 0 when it has none; a number too large gives the largest qint64.
qint64 leadingNumber(const QString& text);

} // namespace PlainText
