#include "mail/pop3_message.h"

#include "mail/mail_text.h"
#include "mail/sender_text.h"
#include "platform/store/mail_message_format.h"
#include "platform/store/mail_text_part.h"
#include "platform/store/mime_entity.h"

namespace {

// A body that fills the lines the server was asked for may go on, unless it
// is a multipart mail whose close delimiter arrived.
bool mayGoOn(const MimeEntity& message, int bodyLines)
{
    if (message.body.count('\n') < bodyLines)
        return false;
    const MimeType type = message.type("text/plain");
    return !(type.isMultipart() && ('\n' + message.body).contains("\n--" + type.parameter("boundary") + "--"));
}

// The sender (the address of the first mailbox of From; other headers, such
// as Return-Path, Sender or Reply-To, do not name the sender) and the subject.
Pop3Message headOf(const MimeEntity& message, const QByteArray& charset)
{
    Pop3Message read;
    read.sender = MailText::xmlSafe(SenderText::fromHeader(message.header("From"), charset));
    read.subject = MailText::xmlSafe(MailMessageFormat::headerText(message.header("Subject"), charset));
    return read;
}

} // namespace

Pop3Message Pop3Message::readHead(const QByteArray& mail)
{
    return headOf(MimeEntity::ofMail(mail), MailMessageFormat::textCharset(mail));
}

Pop3Message Pop3Message::read(const QByteArray& mail, int bodyLines)
{
    const MimeEntity message = MimeEntity::ofMail(mail);
    const std::optional<MailTextPart::Text> text = MailTextPart::firstText(mail);
    Pop3Message read = headOf(message, text ? text->charset : QByteArray());
    read.text = text ? MailText::xmlSafe(MailMessageFormat::shownText(text->text)) : QString();
    read.cutByServer = mayGoOn(message, bodyLines);
    return read;
}
