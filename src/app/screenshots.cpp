// Writes a PNG of every window into a folder, for a person to look at.
#include "platform/host_address.h"
#include "server/main_window.h"
#include "server/settings.h"
#include "server/wap_server.h"
#include "ui/about_window.h"
#include "ui/trace_options_window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

bool save(QWidget& window, const QString& folder, const QString& name)
{
    window.show();
    QApplication::processEvents();
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool saved = window.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    setSettingsFilePath(scratch.filePath(QStringLiteral("quillmoor_wap.ini")));
    HostAddress::setOverride(QStringLiteral("192.168.0.10"));

    WapServer server;
    frmMain main(server);
    server.LoadSettings();
    server.log().LogEvent(QStringLiteral("192.168.0.23 Connected on Index 1, Active Clients: 1"));
    server.log().LogEvent(QStringLiteral("Client 1 requested /index.wml"));
    QApplication::processEvents();
    bool ok = save(main, folder, QStringLiteral("frmMain"));

    frmTrace trace;
    ok = save(trace, folder, QStringLiteral("frmTrace")) && ok;
    frmabout about;
    ok = save(about, folder, QStringLiteral("frmabout")) && ok;
    return ok ? 0 : 1;
}
