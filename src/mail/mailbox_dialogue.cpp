#include "mail/mailbox_dialogue.h"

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
    return serverLine(why);
}

QString MailboxDialogue::serverLine(const QString& what) const
{
    return QStringLiteral("The mail server ") + WmlEscape(m_connection.serverName()) + QLatin1Char(' ') +
           WmlEscape(what) + QStringLiteral(".<br/>");
}

QString MailboxDialogue::refusalLine(const QString& what, const QByteArray& reason)
{
    const QString text = MailText::fromMailBytes(reason.trimmed());
    const QString refused = QStringLiteral("The mail server refused ") + WmlEscape(what);
    if (text.isEmpty())
        return refused + QStringLiteral(".<br/>");
    return refused + QStringLiteral(": ") + WmlEscape(text) + QStringLiteral("<br/>");
}

QString MailboxDialogue::noUpgradeLine(const QString& upgrade) const
{
    return serverLine(QStringLiteral("offers no ") + upgrade +
                      QStringLiteral(", so the user name and password were not sent"));
}

void MailboxDialogue::noteClearPassword(const Mailbox& mailbox, const QString& upgrade)
{
    const QString reason = MailSecurityMode::asksForUpgrade(mailbox.security)
                               ? QStringLiteral("the server offers no ") + upgrade
                               : QStringLiteral("its connection security is none");
    m_clearPasswords.note(HandlerValues::accountNumber(mailbox.account), m_connection.serverName(), reason);
}
