#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The text a reader shows of a mail: its first text/plain part, else its
// first text part of another kind (an HTML part as the text it shows), in
// the order of the parts and into attached messages. The parts of a
// multipart/digest are messages unless they say otherwise, so a digest shows
// the text of its first message.
namespace MailTextPart {

struct Text
{
    // LF line ends.
    QString text;
    // The charset the part declares, lower case; empty when none.
    QByteArray charset;
};

// Nothing when the mail has no text part.
std::optional<Text> firstText(const QByteArray& mail);

// Bytes in the charset a mail declares: by that charset when it names one
// (other than US-ASCII, which 8-bit bytes cannot be) that is known, else as
// UTF-8 when valid, else as Windows-1252.
QString decode(const QByteArray& bytes, const QByteArray& charset);

} // namespace MailTextPart
