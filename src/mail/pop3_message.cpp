#include "mail/pop3_message.h"

#include "base/byte_text.h"
#include "mail/mail_text.h"
#include "platform/store/mail_message_format.h"

#include <KMime/Message>

namespace {

// The address of the first mailbox of the From header (other headers, such
// as Return-Path, Sender or Reply-To, do not name the sender); a From header
// that holds no address shows as it is.
QString senderOf(KMime::Message& message)
{
    const KMime::Headers::From* from = message.from(false);
    if (!from || from->mailboxes().isEmpty())
        return MailMessageFormat::headerText(KMime::extractHeader(message.head(), "From"));
    return ByteText::fromUtf8OrWindows1252(from->mailboxes().first().address());
}

// A body that fills the lines the server was asked for may go on, unless it
// is a multipart mail whose closing delimiter arrived.
bool mayGoOn(KMime::Message& message, const QByteArray& lfMail, int bodyLines)
{
    const int bodyStart = lfMail.indexOf("\n\n");
    if (bodyStart < 0 || lfMail.mid(bodyStart + 2).count('\n') < bodyLines)
        return false;
    const KMime::Headers::ContentType* type = message.contentType(false);
    return !(type && type->isMultipart() && lfMail.contains("\n--" + type->boundary() + "--"));
}

Pop3Message headOf(KMime::Message& message)
{
    Pop3Message read;
    read.sender = MailText::xmlSafe(senderOf(message));
    read.subject = MailText::xmlSafe(MailMessageFormat::headerText(KMime::extractHeader(message.head(), "Subject")));
    return read;
}

} // namespace

Pop3Message Pop3Message::readHead(const QByteArray& mail)
{
    KMime::Message message;
    message.setContent(KMime::CRLFtoLF(mail));
    message.parse();
    return headOf(message);
}

Pop3Message Pop3Message::read(const QByteArray& mail, int bodyLines)
{
    const QByteArray lfMail = KMime::CRLFtoLF(mail);
    KMime::Message message;
    message.setContent(lfMail);
    message.parse();
    Pop3Message read = headOf(message);
    read.text = MailText::xmlSafe(MailMessageFormat::readText(mail));
    // Whether a decoding keeps the body's last line end or not, the card looks the same.
    while (read.text.endsWith(QLatin1String("\r\n")))
        read.text.chop(2);
    read.cutByServer = mayGoOn(message, lfMail, bodyLines);
    return read;
}
