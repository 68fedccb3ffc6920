#include "mail/pop3_reader.h"

#include "base/plain_text.h"
#include "mail/client_connection.h"
#include "mail/mailbox_decks.h"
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
    : m_connection(connection), m_server(server), m_dialogue(connection)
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
        const Opening opening = m_dialogue.open(mailbox);
        deck << opening.lines;
        if (opening.result == Login::Ready)
            listMails(opening.count, account, pin, deck);
        if (opening.result != Login::NotWritten && opening.result != Login::Lost)
            m_dialogue.quit(true);
        deck << MailboxDecks::listEnd();
        m_dialogue.finish();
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
        const Opening opening = m_dialogue.open(mailbox);
        deck << opening.lines;
        if (opening.result == Login::StatNotWritten)
            deck << MailboxDecks::goneLine();
        else if (opening.result == Login::Ready)
            showMail(position, opening.count, deck);
        if (opening.result != Login::NotWritten && opening.result != Login::Lost)
            m_dialogue.quit(false);
        deck << MailboxDecks::mailEnd();
        m_dialogue.finish();
    }
    deliver(request, pagePath, deck);
}

void Pop3Reader::listMails(const QByteArray& count, const QString& account, const QString& pin, QStringList& deck)
{
    deck << MailboxDecks::countLine(count);
    const qint64 listed = qMin<qint64>(PlainText::leadingNumber(QString::fromLatin1(count)), listLimit);
    for (qint64 i = 1; i <= listed; ++i) {
        const QString number = QString::number(i);
        const Pop3Dialogue::Retrieval top = m_dialogue.top(number, 1);
        // A failed write has dropped the connection: every later one would fail as well.
        if (top.kind == Pop3Dialogue::Retrieval::NotWritten)
            return;
        if (top.kind == Pop3Dialogue::Retrieval::Failed) {
            deck << top.failure;
            return;
        }
        deck << MailboxDecks::listEntry(account, pin, number, Pop3Message::readHead(top.mail));
    }
}

void Pop3Reader::showMail(const QString& position, const QByteArray& count, QStringList& deck)
{
    if (PlainText::leadingNumber(position) > PlainText::leadingNumber(QString::fromLatin1(count)))
        return;
    const Pop3Dialogue::Retrieval top = m_dialogue.top(position, ShownMail::textLines);
    if (top.kind == Pop3Dialogue::Retrieval::Failed)
        deck << top.failure;
    else if (top.kind == Pop3Dialogue::Retrieval::Read)
        deck << ShownMail::deckLine(top.mail);
}
