#include "platform/system/screen_saver_query.h"

#include <QDBusMessage>

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

bool FreedesktopScreenSaver::isActive()
{
    if (!m_bus.isConnected())
        return false;
    // Desktops export the interface at one of these two paths.
    for (const QString& path : {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")}) {
        const QDBusMessage question =
            QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetActive"));
        const QDBusMessage answer = m_bus.call(question, QDBus::BlockWithGui, replyLimitMs);
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
            return answer.arguments().constFirst().toBool();
        const QString error = answer.errorName();
        if (error != QLatin1String("org.freedesktop.DBus.Error.UnknownObject") &&
            error != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            return false;
    }
    return false;
}
