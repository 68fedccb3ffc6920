#include "mail/pop3_reader.h"

#include "base/plain_text.h"
#include "mail/client_connection.h"
#include "mail/mailbox_decks.h"
#include "mail/mailbox_location.h"
#include "mail/pop3_message.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

bool isDecimal(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch();
}

} // namespace

Pop3Reader::Pop3Reader(ClientConnection& connection, WapServer& server)
    : m_connection(connection), m_server(server), m_pop3(connection), m_imap(connection)
{
}

void Pop3Reader::get_pop3(const RequestContext& request, const QString& server, const QString& user,
                          const QString& password, const QString& pagePath, const QString& account)
{
    const QString pin = linkPin(account);
    const Mailbox mailbox = mailboxOf(server, user, password, account);
    if (answeredAtOnce(mailbox, pagePath) || !takeConnection(pagePath))
        return;
    QStringList deck{MailboxDecks::listHeading()};
    {
        const auto release = qScopeGuard([this] { m_connection.endExchange(); });
        MailboxDialogue& dialogue = dialogueFor(mailbox);
        const Opening opening = dialogue.open(mailbox);
        deck << opening.lines;
        if (opening.result == Login::Ready)
            listMails(dialogue, opening.count, account, pin, deck);
        if (opening.result != Login::NotWritten && opening.result != Login::Lost)
            dialogue.quit(true);
        deck << MailboxDecks::listEnd();
        dialogue.finish();
    }
    deliver(request, pagePath, deck);
}

void Pop3Reader::get_pop3_mail(const RequestContext& request, const QString& server, const QString& user,
                               const QString& password, const QString& pagePath, const QString& account,
                               const QString& position)
{
    const Mailbox mailbox = mailboxOf(server, user, password, account);
    QStringList deck{MailboxDecks::mailHeading(position)};
    // A position that is not a number never reaches the server.
    if (!isDecimal(position)) {
        if (!answeredAtOnce(mailbox, pagePath))
            MailboxDecks::writeDeck(pagePath, deck << MailboxDecks::mailEnd());
        return;
    }
    if (answeredAtOnce(mailbox, pagePath) || !takeConnection(pagePath))
        return;
    {
        const auto release = qScopeGuard([this] { m_connection.endExchange(); });
        MailboxDialogue& dialogue = dialogueFor(mailbox);
        const Opening opening = dialogue.open(mailbox);
        deck << opening.lines;
        if (opening.result == Login::StatNotWritten)
            deck << MailboxDecks::goneLine();
        else if (opening.result == Login::Ready)
            showMail(dialogue, position, opening.count, deck);
        if (opening.result != Login::NotWritten && opening.result != Login::Lost)
            dialogue.quit(false);
        deck << MailboxDecks::mailEnd();
        dialogue.finish();
    }
    deliver(request, pagePath, deck);
}

MailboxDialogue& Pop3Reader::dialogueFor(const Mailbox& mailbox)
{
    if (MailboxLocation::parse(mailbox.server).protocol == MailboxLocation::Imap)
        return m_imap;
    return m_pop3;
}

void Pop3Reader::listMails(MailboxDialogue& dialogue, const QByteArray& count, const QString& account,
                           const QString& pin, QStringList& deck)
{
    deck << MailboxDecks::countLine(count);
    const MailboxDialogue::Listing listing = dialogue.list(count, listLimit);
    for (const MailboxDialogue::Listing::Head& head : listing.heads)
        deck << MailboxDecks::listEntry(account, pin, head.number, Pop3Message::readHead(head.mail));
    if (listing.end == MailboxDialogue::Retrieval::Failed)
        deck << listing.failure;
}

void Pop3Reader::showMail(MailboxDialogue& dialogue, const QString& position, const QByteArray& count,
                          QStringList& deck)
{
    if (PlainText::leadingNumber(position) > PlainText::leadingNumber(QString::fromLatin1(count)))
        return;
    const MailboxDialogue::Retrieval top = dialogue.top(position, ShownMail::textLines);
    if (top.kind == MailboxDialogue::Retrieval::Failed)
        deck << top.failure;
    else if (top.kind == MailboxDialogue::Retrieval::Read)
        deck << ShownMail::deckLine(top.mail, top.cutShort);
}
