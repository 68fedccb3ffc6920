#include "app/program_core.h"
#include "app/program_options.h"
#include "launch/launch_commands.h"
#include "launch/launch_window.h"
#include "mail/client_connection_window.h"
#include "mail/mailbox_accounts_window.h"
#include "paging/paging_window.h"
#include "platform/app_paths.h"
#include "platform/console_message_boxes.h"
#include "platform/host_address.h"
#include "platform/termination_signals.h"
#include "platform/widget_message_boxes_gui.h"
#include "server/main_window.h"
#include "server/settings.h"
#include "version.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool wantsHeadless(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0 || std::strcmp(argv[i], "-headless") == 0)
            return true;
    }
    return false;
}

void prepareSettings(const ProgramOptions& options)
{
    const QString file = options.settingsFile.isEmpty() ? AppPaths::defaultSettingsFile()
                                                        : QFileInfo(options.settingsFile).absoluteFilePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    setSettingsFilePath(file);
    if (!options.address.isEmpty())
        HostAddress::setOverride(options.address);
}

// Every log line reads the local time; naming the zone file once spares the C
// library from looking it up again for each conversion.
void fixLocalTimeZone()
{
    if (!std::getenv("TZ"))
        setenv("TZ", ":/etc/localtime", 0);
}

int runHeadless(QCoreApplication& app, const ProgramOptions& options)
{
    ProgramCore core;
    WapServer& server = core.server;
    setEventLog(&server.log());
    server.log().setEcho(true);
    ConsoleMessageBoxes boxes([&server](const QString& line) { server.log().LogEvent(line); });
    setMessageBoxes(&boxes);
    server.setInitialMaxClients(options.maxClients);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [&app] { app.quit(); });
    QObject::connect(&server, &WapServer::pagingAutoStartRequested, &app, [&core] { core.startPagingHeadless(); });

    server.LoadSettings();
    if (!server.isListening())
        server.cmdListen_Click();
    if (!server.isListening())
        return 1;
    const int status = app.exec();
    setMessageBoxes(nullptr);
    setEventLog(nullptr);
    return status;
}

int runWindowed(QApplication& app, const ProgramOptions& options)
{
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quillmoor_wap")));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmoor_wap"));
    ProgramCore core;
    WapServer& server = core.server;
    setEventLog(&server.log());
    WidgetMessageBoxes boxes;
    setMessageBoxes(&boxes);
    server.setInitialMaxClients(options.maxClients);

    LaunchCommands launchCommands;
    frmMain window(server);
    boxes.setOwner(&window);
    auto* launch = new frmlaunch(launchCommands, &window);
    window.setLaunchWindowOpener([launch] { launch->open(); });
    auto* mailboxes = new frmpop3(&window);
    window.setMailboxWindowOpener([mailboxes] { mailboxes->openWindow(); });
    new formtelnet(core.client, &window);
    QPointer<Form2> paging;
    const auto openPaging = [&core, &paging, &window] {
        if (!paging)
            paging = new Form2(core.paging, &window);
        paging->showNormal();
        paging->raise();
    };
    window.setPagingWindowOpener(openPaging);
    QObject::connect(&server, &WapServer::pagingAutoStartRequested, &window, [&] {
        openPaging();
        paging->autoStart();
    });
    window.show();
    server.LoadSettings();

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [&app] { app.quit(); });
    const int status = app.exec();
    setMessageBoxes(nullptr);
    setEventLog(nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // A standard output or error whose reader has gone (`| head`) fails its
    // writes; it never ends the program.
    std::signal(SIGPIPE, SIG_IGN);
    fixLocalTimeZone();
    const bool headless = wantsHeadless(argc, argv);
    std::unique_ptr<QCoreApplication> app(headless ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("quillmoor_wap"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMOOR_VERSION_TEXT));

    ProgramOptions options;
    int exitCode = 0;
    if (!parseProgramOptions(QCoreApplication::arguments(), options, &exitCode))
        return exitCode;
    prepareSettings(options);
    if (headless)
        return runHeadless(*app, options);
    return runWindowed(static_cast<QApplication&>(*app), options);
}
