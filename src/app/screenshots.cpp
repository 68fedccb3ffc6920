// Writes a PNG of every window into a folder, for a person to look at.
#include "app/card_preview.h"
#include "app/program_core.h"
#include "launch/launch_commands.h"
#include "launch/launch_window.h"
#include "mail/client_connection_window.h"
#include "mail/mailbox_accounts_window.h"
#include "paging/paging_window.h"
#include "platform/host_address.h"
#include "server/main_window.h"
#include "server/settings.h"
#include "ui/about_window.h"
#include "ui/trace_options_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    WriteSetting(QStringLiteral("Main"), QStringLiteral("CMD_Title_0"), QStringLiteral("Music player"));
    WriteSetting(QStringLiteral("Main"), QStringLiteral("CMD_Command_0"), QStringLiteral("/usr/bin/rhythmbox"));
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_Title_0"), QStringLiteral("Home mail"));
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_Server_0"), QStringLiteral("pop.example.org"));

    ProgramCore core;
    frmMain main(core.server);
    core.server.LoadSettings();
    core.server.log().LogEvent(QStringLiteral("192.168.0.23 Connected on Index 1, Active Clients: 1"));
    core.server.log().LogEvent(QStringLiteral("Client 1 requested /index.wml"));
    QApplication::processEvents();
    bool ok = save(main, folder, QStringLiteral("frmMain"));

    frmTrace trace;
    ok = save(trace, folder, QStringLiteral("frmTrace")) && ok;
    frmabout about;
    ok = save(about, folder, QStringLiteral("frmabout")) && ok;
    LaunchCommands launchCommands;
    frmlaunch launch(launchCommands);
    launch.open();
    ok = save(launch, folder, QStringLiteral("frmlaunch")) && ok;
    frmpop3 mailboxes;
    mailboxes.openWindow();
    ok = save(mailboxes, folder, QStringLiteral("frmpop3")) && ok;
    formtelnet telnet(core.client);
    ok = save(telnet, folder, QStringLiteral("formtelnet")) && ok;
    Form2 paging(core.paging);
    ok = save(paging, folder, QStringLiteral("Form2")) && ok;

    QFile menu(core.server.setup().pageDirectory() + QStringLiteral("index.wml"));
    const QString card = folder + QStringLiteral("/card_main_menu.png");
    const bool rendered = menu.open(QIODevice::ReadOnly) && renderCardPreview(menu.readAll()).save(card);
    std::printf("%s %s\n", rendered ? "wrote" : "could not write", qPrintable(card));
    ok = rendered && ok;
    return ok ? 0 : 1;
}
