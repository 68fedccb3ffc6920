#include "mail/mail_server_address.h"

#include <QRegularExpression>

MailServerAddress MailServerAddress::parse(const QString& setting, const QString& defaultPort)
{
    static const QRegularExpression withPort(QStringLiteral("^([^:]+):([0-9]{1,5})$"));
    const QString text = setting.trimmed();
    const QRegularExpressionMatch match = withPort.match(text);
    if (match.hasMatch())
        return {match.captured(1).trimmed(), match.captured(2)};
    return {text, defaultPort};
}
