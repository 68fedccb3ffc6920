#include "mail/mailbox_decks.h"

#include "mail/mail_text.h"
#include "mail/pop3_message.h"
#include "wml/page_file.h"
#include "wml/wml_framing.h"

namespace {

const QString deckTitle = QStringLiteral("Mailbox content");
const QString mainLink = QStringLiteral("<a href=\"/\">Main</a> ");
const QStringList deckEnd = {QStringLiteral("<a href=\"/oabt\">About</a><br/>"), QStringLiteral(" </p>"),
                             QStringLiteral("</card>"), QStringLiteral("</wml>")};

// A short card with one line and the Back link to the mailbox card.
void writeCard(const QString& pagePath, const QString& title, const QString& line)
{
    PageFile(pagePath).writeAnswer({title, line, QStringLiteral("/pop3")});
}

} // namespace

void MailboxDecks::writeInvalidCommand(const QString& pagePath)
{
    writeCard(pagePath, QStringLiteral("Invalid command"), QStringLiteral("<p>Invalid command.<br/>"));
}

void MailboxDecks::writeBusy(const QString& pagePath)
{
    writeCard(pagePath, QStringLiteral("Mail client busy"),
              QStringLiteral("<p>The mail client is busy. Please try again.<br/>"));
}

void MailboxDecks::writeDeck(const QString& pagePath, const QStringList& lines)
{
    PageFile page(pagePath);
    header_standard_new(page.number(), pagePath, deckTitle);
    for (const QString& line : lines)
        page.writeLine(line);
}

QString MailboxDecks::listHeading()
{
    return QStringLiteral("<p><i>Remote mailboxes</i><br/>");
}

QString MailboxDecks::countLine(const QByteArray& count)
{
    return WmlEscape(MailText::fromMailBytes(count)) + QStringLiteral(" e-mail(s):<br/>");
}

QStringList MailboxDecks::listEntry(const QString& account, const QString& pin, const QString& number,
                                    const Pop3Message& head)
{
    const QString link = QStringLiteral("<a href=\"/pop3?caltp=") + WmlEscape(account) + QStringLiteral("&amp;pin=") +
                         WmlEscape(pin) + QStringLiteral("&amp;poppos=");
    return {link + number + QStringLiteral("\">#") + number + QStringLiteral("</a>"),
            QStringLiteral(" From: ") + WmlEscape(head.sender) + QStringLiteral("<br/>"),
            QStringLiteral("  Sjt:") + WmlEscape(head.subject) + QStringLiteral("<br/>")};
}

QStringList MailboxDecks::listEnd()
{
    return QStringList{QStringLiteral(" ") + mainLink} + deckEnd;
}

QString MailboxDecks::mailHeading(const QString& position)
{
    return QStringLiteral("<p><i>E-mail #") + WmlEscape(position) + QStringLiteral(":</i><br/>");
}

QString MailboxDecks::goneLine()
{
    return QStringLiteral("E-mail not in mailbox anymore.<br/>");
}

QStringList MailboxDecks::mailEnd()
{
    return QStringList{mainLink} + deckEnd;
}
