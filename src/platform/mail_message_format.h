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

} // namespace MailMessageFormat
