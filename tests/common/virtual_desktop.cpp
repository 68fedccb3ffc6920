#include "virtual_desktop.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace {

// Whether a window manager announces itself on the display's root window.
bool managerRuns(const QString& display)
{
    QProcess query;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    query.setProcessEnvironment(environment);
    query.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return query.waitForFinished(2000) && query.exitCode() == 0 && query.readAll().contains("window id");
}

} // namespace

QString VirtualDesktop::start()
{
    for (const char* program : {"Xvfb", "openbox", "xprop"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QStringLiteral("%1 is not installed (xvfb, openbox, x11-utils)").arg(QLatin1String(program));
    }
    // Xvfb picks a free display number and writes it to its standard output.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray number;
    for (int attempt = 0; attempt < 100 && !number.endsWith('\n'); ++attempt) {
        if (!m_server.waitForReadyRead(100) && m_server.state() == QProcess::NotRunning)
            return QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        number += m_server.readAllStandardOutput();
    }
    if (!number.endsWith('\n'))
        return QStringLiteral("Xvfb named no display");
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_manager.setProcessEnvironment(environment);
    m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (managerRuns(m_display))
            return QString();
        if (m_manager.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    return QStringLiteral("openbox did not start: ") + QString::fromLocal8Bit(m_manager.readAllStandardError());
}
