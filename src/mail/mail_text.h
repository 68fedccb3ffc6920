#pragma once

#include <QByteArray>
#include <QString>

// Turning what a mail server answers into text that a deck can hold.
namespace MailText {

// Characters that XML 1.0 does not allow (most control characters, a lone
// surrogate, U+FFFE and U+FFFF) become the replacement character.
QString xmlSafe(QString text);

// The bytes as UTF-8 when they are valid UTF-8, else as Windows-1252; made
// safe for XML.
QString fromMailBytes(const QByteArray& bytes);

} // namespace MailText
