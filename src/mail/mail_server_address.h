#pragma once

#include <QString>

// Where a mail server setting points: "host" or "host:port". A setting
// without a port of its own uses the protocol's port (110 for POP3, 25 for SMTP).
struct MailServerAddress
{
    QString host;
    QString port;

    static MailServerAddress parse(const QString& setting, const QString& defaultPort);
};
