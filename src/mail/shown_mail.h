#pragma once

#include <QByteArray>
#include <QString>

// The reading of one mail for its card: sender, subject and the start of
// its text in one deck line.
namespace ShownMail {

// The body lines asked for a shown mail, and the characters its card line keeps.
constexpr int textLines = 150;
constexpr int textLimit = 1950;

// The one deck line of a mail of a TOP answer: sender, subject and text,
// cut at the limit by characters once decoded; every cut is marked, as is a
// mail that came `cutShort` (by its size, before the lines asked for ended).
QString deckLine(const QByteArray& mail, bool cutShort = false);

} // namespace ShownMail
