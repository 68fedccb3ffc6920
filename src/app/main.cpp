#include "app/program_core.h"
#include "app/program_options.h"
#include "base/app_identity.h"
#include "base/settings.h"
#include "launch/launch_commands.h"
#include "platform/system/app_paths.h"
#include "platform/system/console_message_boxes.h"
#include "platform/system/single_instance.h"
#include "platform/system/termination_signals.h"
#include "ui/client_connection_window.h"
#include "ui/launch_window.h"
#include "ui/mailbox_accounts_window.h"
#include "ui/main_window.h"
#include "ui/paging_window.h"
#include "ui/program_icon.h"
#include "ui/screen_fit.h"
#include "ui/widget_message_boxes.h"
#include "ui/window_geometry.h"
#include "version.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// A headless start that fails on a setting (the port, the page directory, a
// low port without the right to it) ends with a status of its own, so that a
// service manager does not start it again and again; one that may mend
// itself (a port in use, the network not up yet) ends with 1.
constexpr int configurationErrorStatus = 3;
constexpr int cannotListenStatus = 1;

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("quillmoor_wap"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMOOR_VERSION_TEXT));
}

void prepareSettings(const ProgramOptions& options)
{
    const QString file = options.settingsFile.isEmpty() ? AppPaths::defaultSettingsFile()
                                                        : QFileInfo(options.settingsFile).absoluteFilePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    setSettingsFilePath(file);
}

// Every log line reads the local time; naming the zone file once spares the C
// library from looking it up again for each conversion.
void fixLocalTimeZone()
{
    if (!std::getenv("TZ"))
        setenv("TZ", ":/etc/localtime", 0);
}

// The windows need a display; Qt would abort without one. A platform chosen
// in the environment (offscreen, say) is taken as it is.
bool displayAvailable()
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}

// The exit status of a start that finds the program running with its settings file.
constexpr int alreadyRunningStatus = 4;

QString alreadyRunningText()
{
    return QStringLiteral("Another copy of the program runs with the settings file %1.").arg(settingsFilePath());
}

void printProblem(const QString& text)
{
    std::fprintf(stderr, "quillmoor_wap: %s\n", text.toLocal8Bit().constData());
}

// Takes the lock of the settings file; false when another copy holds it. A
// lock that cannot be made is said and the program runs without it.
bool claimSettingsFile(SingleInstance& instance)
{
    switch (instance.claim()) {
    case SingleInstance::Claim::Taken:
        return true;
    case SingleInstance::Claim::HeldByAnother:
        return false;
    case SingleInstance::Claim::Unavailable:
        printProblem(QStringLiteral("The lock file %1 cannot be made; a second copy with this settings file would "
                                    "not be noticed.")
                         .arg(instance.lockFile()));
        return true;
    }
    return true;
}

int runHeadless(QCoreApplication& app, const ProgramOptions& options)
{
    SingleInstance instance(settingsFilePath());
    if (!claimSettingsFile(instance)) {
        printProblem(alreadyRunningText());
        return alreadyRunningStatus;
    }
    ProgramCore core;
    WapServer& server = core.server;
    setEventLog(&server.log());
    server.log().setEcho(true);
    ConsoleMessageBoxes boxes([&server](const QString& line) { server.log().LogEvent(line); });
    setMessageBoxes(&boxes);
    server.setInitialMaxClients(options.maxClients);
    server.setup().setRunAddress(options.address);
    server.setListenAtStart(true);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [&app] { app.quit(); });
    QObject::connect(&server, &WapServer::pagingAutoStartRequested, &app, [&core] { core.startPagingHeadless(); });

    server.LoadSettings();
    core.storeWarmup.start();
    int status = server.listener().listenFailure() == Listener::ListenFailure::Setting ? configurationErrorStatus
                                                                                       : cannotListenStatus;
    if (server.isListening()) {
        status = app.exec();
        server.listener().stopListening();
    }
    setMessageBoxes(nullptr);
    setEventLog(nullptr);
    return status;
}

int runWindowed(QApplication& app, const ProgramOptions& options)
{
    QApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmoor_wap"));
    WidgetMessageBoxes boxes;
    // A second start shows the running window; one that runs headless has none to show.
    SingleInstance instance(settingsFilePath());
    if (!claimSettingsFile(instance)) {
        if (instance.askToRaise())
            return 0;
        printProblem(alreadyRunningText());
        boxes.show(applicationTitle, alreadyRunningText(), MsgIcon::Exclamation);
        return alreadyRunningStatus;
    }
    instance.listen();
    ProgramCore core;
    WapServer& server = core.server;
    setEventLog(&server.log());
    setMessageBoxes(&boxes);
    server.setInitialMaxClients(options.maxClients);
    server.setup().setRunAddress(options.address);

    LaunchCommands launchCommands;
    ScreenFit screenFit;
    app.installEventFilter(&screenFit);
    frmMain window(server);
    window.keepGeometryIn(WindowGeometry::fileFor(settingsFilePath()));
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, &frmMain::showInFront);
    window.setQuitCheck([&core] { return core.mayQuit(); });
    boxes.setMainWindow(&window);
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
    core.storeWarmup.start();

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [&app] { app.quit(); });
    const int status = app.exec();
    server.listener().stopListening();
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
    ProgramCommandLine commandLine;
    const ProgramCommandLine::Verdict verdict = commandLine.read(argumentsOf(argc, argv));
    if (verdict != ProgramCommandLine::Verdict::Run) {
        const QCoreApplication app(argc, argv);
        nameApplication();
        return commandLine.report(verdict);
    }
    const ProgramOptions& options = commandLine.options();
    if (options.headless) {
        QCoreApplication app(argc, argv);
        nameApplication();
        prepareSettings(options);
        return runHeadless(app, options);
    }
    if (!displayAvailable()) {
        std::fputs("quillmoor_wap: There is no display to show the windows on; start it with --headless to run it "
                   "without windows.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    nameApplication();
    prepareSettings(options);
    return runWindowed(app, options);
}
