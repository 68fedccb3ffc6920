// Writes a PNG of every window, at its default and at its minimum size, of the
// main window's menus open and of its quit question, into a folder, for a
// person to look at. The windows show a neutral demo set-up (a
// page directory under /home/me, a fixed date), so that no machine's own
// paths or times end up in a picture.
#include "app/card_preview.h"
#include "app/program_core.h"
#include "base/clock.h"
#include "base/setting_keys.h"
#include "base/settings.h"
#include "launch/launch_commands.h"
#include "platform/net/host_address.h"
#include "platform/system/message_boxes.h"
#include "ui/about_window.h"
#include "ui/client_connection_window.h"
#include "ui/launch_window.h"
#include "ui/mailbox_accounts_window.h"
#include "ui/main_window.h"
#include "ui/paging_window.h"
#include "ui/program_icon.h"
#include "ui/trace_options_window.h"
#include "ui/widget_message_boxes.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

const QString demoPageDirectory = QStringLiteral("/home/me/.local/share/quillmoor_wap/site/");

class DemoClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 17), QTime(9, 5, 3)); }
};

bool saveImage(QWidget& window, const QString& file)
{
    QApplication::processEvents();
    const bool saved = window.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

// NAME.png at the window's own size, NAME_minimum.png at its smallest.
bool save(QWidget& window, const QString& folder, const QString& name)
{
    window.show();
    bool saved = saveImage(window, folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    window.resize(window.minimumSizeHint().expandedTo(window.minimumSize()));
    saved = saveImage(window, folder + QLatin1Char('/') + name + QStringLiteral("_minimum.png")) && saved;
    return saved;
}

void writeDemoSettings()
{
    using namespace SettingKeys;
    WriteSetting(mainSection, pageDirectory, demoPageDirectory);
    WriteSetting(mainSection, localPort, QStringLiteral("18577"));
    WriteSetting(mainSection, image, QStringLiteral("/home/me/Pictures/logo.jpg"));
    WriteSetting(mainSection, launchTitle(0), QStringLiteral("Music player"));
    WriteSetting(mainSection, launchCommand(0), QStringLiteral("/usr/bin/rhythmbox"));
    WriteSetting(mainSection, pop3Title(0), QStringLiteral("Home mail"));
    WriteSetting(mainSection, pop3Server(0), QStringLiteral("pop.example.org"));
}

// The main window with one of its menus open, the menu painted where it pops up.
bool saveMenu(frmMain& window, const char* menuName, const QString& file)
{
    auto* menu = window.menuBar()->findChild<QMenu*>(QLatin1String(menuName));
    const QRect title = window.menuBar()->actionGeometry(menu->menuAction());
    menu->popup(window.menuBar()->mapToGlobal(title.bottomLeft()));
    QApplication::processEvents();
    QPixmap shot = window.grab();
    QPainter(&shot).drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    menu->hide();
    const bool saved = shot.save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

// The question that closing the main window asks while phones are
// connected, as the desktop's message box shows it (answered No).
bool saveQuitQuestion(ProgramCore& core, const QString& file)
{
    WidgetMessageBoxes boxes;
    setMessageBoxes(&boxes);
    bool saved = false;
    QTimer::singleShot(0, qApp, [&saved, &file] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            saved = saveImage(*box, file);
            box->reject();
        }
    });
    core.askToQuit();
    setMessageBoxes(nullptr);
    return saved;
}

bool saveCard(const QString& folder)
{
    QFile menu(QCoreApplication::applicationDirPath() + QStringLiteral("/site/index.wml"));
    const QString card = folder + QStringLiteral("/card_main_menu.png");
    const bool rendered = menu.open(QIODevice::ReadOnly) && renderCardPreview(menu.readAll()).save(card);
    std::printf("%s %s\n", rendered ? "wrote" : "could not write", qPrintable(card));
    return rendered;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toUtf8());
    setSettingsFilePath(scratch.filePath(QStringLiteral("quillmoor_wap.ini")));
    DemoClock clock;
    setClock(&clock);
    HostAddress::setOverride(QStringLiteral("192.168.0.10"));
    writeDemoSettings();

    ProgramCore core;
    frmMain main(core.server);
    core.server.LoadSettings();
    core.server.log().LogEvent(QStringLiteral("192.168.0.23 Connected on Index 1, Active Clients: 1"));
    core.server.log().LogEvent(QStringLiteral("Client 1 requested /index.wml"));
    bool ok = save(main, folder, QStringLiteral("frmMain"));
    main.resize(main.sizeHint().expandedTo(main.minimumSize()));
    ok = saveMenu(main, "mnuFile", folder + QStringLiteral("/frmMain_file_menu.png")) && ok;
    ok = saveMenu(main, "mnuHelp", folder + QStringLiteral("/frmMain_help_menu.png")) && ok;
    ok = saveQuitQuestion(core, folder + QStringLiteral("/quit_question.png")) && ok;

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
    ok = saveCard(folder) && ok;
    setClock(nullptr);
    return ok ? 0 : 1;
}
