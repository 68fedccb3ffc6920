#include "mail/mailbox_location.h"

#include <QRegularExpression>

namespace {

const QString pop3Port = QStringLiteral("110");
const QString inbox = QStringLiteral("INBOX");

} // namespace

MailboxLocation MailboxLocation::parse(const QString& setting)
{
    static const QRegularExpression imapUrl(QStringLiteral("^(imaps?)://([^/]*)(?:/(.*))?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString text = setting.trimmed();
    const QRegularExpressionMatch match = imapUrl.match(text);
    if (!match.hasMatch())
        return {Pop3, MailServerAddress::parse(text, pop3Port), false, {}};
    const bool imaps = match.captured(1).compare(QLatin1String("imaps"), Qt::CaseInsensitive) == 0;
    const QString folder = match.captured(3);
    return {Imap, MailServerAddress::parse(match.captured(2), QString::number(imaps ? imapsPort : imapPort)), imaps,
            folder.isEmpty() ? inbox : folder};
}
