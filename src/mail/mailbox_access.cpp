// Pop3Reader: the account's settings, the client connection taken for a
// request and the asking phone's slot.

#include "mail/pop3_reader.h"

#include "base/settings.h"
#include "mail/client_connection.h"
#include "mail/mail_security.h"
#include "mail/mailbox_decks.h"
#include "server/wap_server.h"
#include "wml/handler_values.h"
#include "wml/mailbox_account.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

Pop3Reader::Mailbox Pop3Reader::mailboxOf(const QString& server, const QString& user, const QString& password,
                                          const QString& account)
{
    return {server.trimmed(), user.trimmed(), password.trimmed(), account,
            MailSecurityMode::ofMailbox(HandlerValues::accountNumber(account))};
}

bool Pop3Reader::answeredAtOnce(const Mailbox& mailbox, const QString& pagePath)
{
    for (const QString& value : {mailbox.server, mailbox.user, mailbox.password}) {
        if (value.isEmpty() || value == blankValue) {
            MailboxDecks::writeInvalidCommand(pagePath);
            return true;
        }
    }
    if (!QFileInfo(pagePath).absoluteDir().exists())
        throw std::runtime_error("Path not found: " + pagePath.toStdString());
    return false;
}

bool Pop3Reader::takeConnection(const QString& pagePath)
{
    if (m_connection.beginExchange())
        return true;
    MailboxDecks::writeBusy(pagePath);
    return false;
}

QString Pop3Reader::linkPin(const QString& account) const
{
    const MailboxAccount stored = ReadMailboxAccount(HandlerValues::accountNumber(account));
    return MailboxOpeningPin(stored.pin, m_server.setup().pinCode());
}

void Pop3Reader::deliver(const RequestContext& request, const QString& pagePath, const QStringList& lines) const
{
    // A phone that hung up during the dialogue gets nothing: its slot may be serving another phone by now.
    if (!m_server.servesConnection(request.index, request.serial))
        return;
    MailboxDecks::writeDeck(pagePath, lines);
}
