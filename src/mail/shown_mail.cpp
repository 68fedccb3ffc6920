#include "mail/shown_mail.h"

#include "mail/pop3_message.h"
#include "wml/deck_text.h"
#include "wml/wml_framing.h"

QString ShownMail::deckLine(const QByteArray& mail, bool cutShort)
{
    const Pop3Message message = Pop3Message::read(mail, textLines);
    QString text = QStringLiteral(" From: ") + WmlEscape(message.sender) + QStringLiteral("<br/>");
    text += QStringLiteral("  Sjt:") + WmlEscape(message.subject) + QStringLiteral("<br/>");
    QString body = WmlEscape(message.text);
    for (int pass = 0; pass < 2; ++pass)
        body.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
    body.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    bool cut = false;
    text = DeckText::cut(text + body, textLimit, &cut);
    if (cut || cutShort || message.cutByServer)
        text += QStringLiteral(" ...");
    return text + QStringLiteral("<br/>");
}
