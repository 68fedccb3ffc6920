#pragma once

#include <QByteArray>
#include <QString>

// Turning the bytes of a mail server's answer into text that a deck can hold.
namespace MailText {

// Replaces "=" and two hexadecimal digits by that byte and removes "=" CR LF
// (a soft line break), in one pass; any other "=" stays as it is.
QByteArray decodeQuotedPrintable(const QByteArray& text);

// The bytes as UTF-8 when they are valid UTF-8 (a sequence cut off at the
// very end is dropped), else as Windows-1252; made safe for XML.
QString fromMailBytes(const QByteArray& bytes);
// The bytes as Windows-1252 (for words that name ISO-8859-1), made safe for XML.
QString fromLatinBytes(const QByteArray& bytes);

// The longest start of an escaped deck text with at most `limit` characters
// that does not end inside an entity, a tag, a "$$" or a surrogate pair.
// `cut` tells whether anything was left off.
QString cutAtBoundary(const QString& text, int limit, bool* cut = nullptr);

} // namespace MailText
