#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Messages of the Maildir (RFC 5322 and MIME files).
namespace MailMessageFormat {

struct Head
{
    QString subject;    // decoded
    QDateTime received; // invalid when no Received header carries a date
};

// The head of a message file; nullopt when the file does not begin with a
// header line (not a message).
std::optional<Head> readHead(const QString& path);
// The message's text part, decoded, with CR LF line ends; nullopt when the
// file cannot be read.
std::optional<QString> readBody(const QString& path);

// The same for a message held in memory (a mail as a server sends it, which
// may be cut short): the text/plain part, else the text of its HTML part.
QString readText(const QByteArray& message);

// A header value as a message holds it, decoded: encoded words in any charset,
// and raw bytes that name no charset (UTF-8 when valid, else Windows-1252).
QString headerText(const QByteArray& rawValue);

} // namespace MailMessageFormat
