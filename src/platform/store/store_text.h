#pragma once

#include <QDateTime>
#include <QString>

// How texts and dates cross between the store's files and its items: texts
// come out with CR LF line ends (as Outlook gives them) and go back with the
// file format's LF; a date that is not set reads as 4501-01-01.
namespace StoreText {

QString outlookLines(const QString& fileText);
QString fileLines(const QString& outlookText);

// The far-future date that marks an unset date.
QDateTime unsetDate();
bool isSet(const QDateTime& when);

// The first line of a text (up to its first CR or LF).
QString firstLine(const QString& text);

} // namespace StoreText
