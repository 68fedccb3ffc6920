#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// Messages of the Maildir (RFC 5322 and MIME files), as mail programs and
// delivery agents leave them: an mbox "From " line in front (getmail,
// fetchmail's mda and procmail write one) is no header, and a file without
// the empty line after its head is all head.
namespace MailMessageFormat {

struct Head
{
    QString subject;    // decoded
    QDateTime received; // invalid when no Received header carries a date
};

// The head of a message file; nothing when it cannot be read as a message,
// with the reason in `whyNot` ("it does not begin with a header line").
std::optional<Head> readHead(const QString& path, QString* whyNot = nullptr);
// The message's text part, decoded, with CR LF line ends; nullopt when the
// file cannot be read.
std::optional<QString> readBody(const QString& path);

// The same for a message held in memory (a mail as a server sends it, which
// may be cut short): the text/plain part, else the text of its HTML part.
QString readText(const QByteArray& message);
// A part's text (LF line ends) as a card shows it: CR LF line ends, none at the end.
QString shownText(QString text);

// A header value as a message holds it, decoded: encoded words in any
// charset, and raw 8-bit bytes as UTF-8 when valid, else in the charset the
// mail declares for its text (`textCharset`), else as Windows-1252.
QString headerText(const QByteArray& rawValue, const QByteArray& textCharset = QByteArray());

// The charset a mail (as far as it is there) declares for its text; empty when none.
QByteArray textCharset(const QByteArray& message);

} // namespace MailMessageFormat
