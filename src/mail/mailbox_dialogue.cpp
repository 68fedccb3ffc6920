#include "mail/mailbox_dialogue.h"

#include "base/event_log.h"
#include "mail/client_connection.h"
#include "mail/mail_text.h"
#include "wml/handler_values.h"
#include "wml/wml_framing.h"

#include <QCoreApplication>

void MailboxDialogue::finish()
{
    QCoreApplication::processEvents();
    m_connection.disconnectSocket();
    QCoreApplication::processEvents();
    m_connection.unload();
}

QString MailboxDialogue::failureLine() const
{
    const LineFailure& failure = m_connection.failure();
    const QString why =
        failure ? failure.text
                : QStringLiteral("did not answer within %1 seconds").arg(ClientConnection::replyLimitSeconds);
    return QStringLiteral("The mail server ") + WmlEscape(m_connection.serverName()) + QLatin1Char(' ') +
           WmlEscape(why) + QStringLiteral(".<br/>");
}

QString MailboxDialogue::refusalLine(const QString& what, const QByteArray& reason)
{
    const QString text = MailText::fromMailBytes(reason.trimmed());
    const QString refused = QStringLiteral("The mail server refused ") + WmlEscape(what);
    if (text.isEmpty())
        return refused + QStringLiteral(".<br/>");
    return refused + QStringLiteral(": ") + WmlEscape(text) + QStringLiteral("<br/>");
}

void MailboxDialogue::noteClearPassword(const Mailbox& mailbox, const QString& why)
{
    const QString account = HandlerValues::accountNumber(mailbox.account);
    const QString key = account + QLatin1Char('|') + m_connection.serverName();
    if (m_clearPasswords.contains(key))
        return;
    m_clearPasswords.insert(key);
    LogEvent(QStringLiteral("Mailbox %1: the password goes to %2 without encryption (%3)")
                 .arg(account, m_connection.serverName(), why));
}
