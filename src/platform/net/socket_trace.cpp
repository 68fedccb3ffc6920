#include "platform/net/socket_trace.h"

#include "base/app_identity.h"
#include "base/clock.h"

#include <QFile>

void SocketTrace::record(Kind kind, int index, const QString& text) const
{
    if (!wants(kind))
        return;
    QFile out(m_file);
    if (!out.open(QIODevice::Append))
        return;
    const QString stamp = appClock().now().toString(QStringLiteral("yy-MM-dd hh:mm:ss"));
    const QString line = applicationTitle + QStringLiteral(" SOCK: ") + stamp + QStringLiteral(" #") +
                         QString::number(index) + QLatin1Char(' ') + text + QStringLiteral("\r\n");
    out.write(line.toUtf8());
}
