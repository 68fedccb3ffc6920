#include "mail/sender_text.h"

#include "platform/store/mail_message_format.h"
#include "platform/store/structured_header.h"

using StructuredHeader::Character;

namespace {

// The first mailbox of an address list: up to the first comma outside
// quotes, comments and angle brackets; a group's name ("Team: a, b;") goes.
QByteArray firstMailbox(const QByteArray& value)
{
    QByteArray mailbox;
    bool angle = false;
    bool done = false;
    StructuredHeader::scan(value, [&](const Character& character) {
        if (done)
            return;
        const char c = character.c;
        if (character.plain()) {
            if (c == '<' || c == '>') {
                angle = c == '<';
            } else if (!angle && c == ':' && !mailbox.contains('@')) {
                mailbox.clear();
                return;
            } else if (!angle && (c == ',' || c == ';')) {
                done = !mailbox.trimmed().isEmpty();
                return;
            }
        }
        if (character.escaped)
            mailbox.append('\\');
        mailbox.append(c);
    });
    return mailbox.trimmed();
}

// Where the angle address begins: the first "<" outside quotes and comments; -1 when none.
int angleStart(const QByteArray& mailbox)
{
    int at = -1;
    int index = 0;
    // The scan gives escaped characters without their backslash: count the bytes it passed.
    StructuredHeader::scan(mailbox, [&](const Character& character) {
        if (at < 0 && character.plain() && character.c == '<')
            at = index;
        index += character.escaped ? 2 : 1;
    });
    return at;
}

} // namespace

namespace SenderText {

QString fromHeader(const QByteArray& rawFrom, const QByteArray& textCharset)
{
    const QByteArray mailbox = firstMailbox(rawFrom);
    const int open = angleStart(mailbox);
    QByteArray address;
    if (open < 0) {
        address = StructuredHeader::compacted(mailbox);
    } else {
        const int close = mailbox.indexOf('>', open);
        address = StructuredHeader::compacted(mailbox.mid(open + 1, close < 0 ? -1 : close - open - 1));
        // An obsolete route ("@relay:user@host") is no part of the address.
        if (address.startsWith('@') && address.contains(':'))
            address = address.mid(address.indexOf(':') + 1);
        if (address.isEmpty()) {
            const QByteArray name = StructuredHeader::unquoted(mailbox.left(open)).simplified();
            const QString shown = MailMessageFormat::headerText(name, textCharset);
            return shown.isEmpty() ? QStringLiteral("<>") : shown + QStringLiteral(" <>");
        }
    }
    // No address, or none that can be one: the header shows as it is.
    if (!address.contains('@') || address.contains('<'))
        return MailMessageFormat::headerText(rawFrom.trimmed(), textCharset);
    return MailMessageFormat::headerText(address, textCharset);
}

} // namespace SenderText
