#include "app/program_core.h"
#include "base/settings.h"
#include "launch/launch_commands.h"
#include "test_support.h"
#include "ui/about_window.h"
#include "ui/client_connection_window.h"
#include "ui/launch_window.h"
#include "ui/mailbox_accounts_window.h"
#include "ui/main_window.h"
#include "ui/paging_window.h"
#include "ui/trace_options_window.h"
#include "whole_text_gui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <map>
#include <memory>

// Properties every window of the program shares, checked on the windows as
// the program builds them.
class WindowsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyAccessKeyIsItsWindowsOwn_data();
    void everyAccessKeyIsItsWindowsOwn();
    void everyBoxShowsItsValueWholeAtTheSmallestSize_data();
    void everyBoxShowsItsValueWholeAtTheSmallestSize();
    void messagesBelongToTheWindowThatRaisedThem_data();
    void messagesBelongToTheWindowThatRaisedThem();
    void escapeClosesEverySecondaryWindow_data();
    void escapeClosesEverySecondaryWindow();

private:
    QWidget* window(const QString& name);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ProgramCore> m_core;
    std::unique_ptr<LaunchCommands> m_commands;
    std::unique_ptr<frmMain> m_main;
};

namespace {

const char* const windowNames[] = {"frmMain", "Form2", "frmTrace", "frmabout", "frmlaunch", "frmpop3", "formtelnet"};

void addWindowRows()
{
    QTest::addColumn<QString>("name");
    for (const char* name : windowNames)
        QTest::newRow(name) << QString(name);
}

// The controls of a window itself, not of the windows it owns.
template <typename Control> QList<Control*> controlsOf(QWidget* window)
{
    QList<Control*> own;
    for (Control* control : window->findChildren<Control*>()) {
        if (control->window() == window)
            own << control;
    }
    return own;
}

// Every access key of a window: buttons and check boxes, labels with a buddy, group boxes and the menu bar.
std::multimap<QKeySequence, QString> accessKeys(QWidget* window)
{
    std::multimap<QKeySequence, QString> keys;
    const auto add = [&keys](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            keys.emplace(key, text);
    };
    for (const QAbstractButton* button : controlsOf<QAbstractButton>(window))
        add(button->text());
    for (const QLabel* label : controlsOf<QLabel>(window)) {
        if (label->buddy())
            add(label->text());
    }
    for (const QGroupBox* group : controlsOf<QGroupBox>(window))
        add(group->title());
    for (const QMenuBar* bar : controlsOf<QMenuBar>(window)) {
        for (const QAction* action : bar->actions())
            add(action->text());
    }
    return keys;
}

} // namespace

void WindowsTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QDir().mkpath(m_env->path("site"));
    m_env->writeSettings("[Main]\r\nLocal_Port=18577\r\nWAP_Directory=" + m_env->path("site/").toUtf8() +
                         "\r\nCMD_Command_0=/usr/bin/no-such-player\r\n");
    m_core = std::make_unique<ProgramCore>();
    m_commands = std::make_unique<LaunchCommands>();
    m_main = std::make_unique<frmMain>(m_core->server);
    m_core->server.LoadSettings();
    new frmlaunch(*m_commands, m_main.get());
    new frmpop3(m_main.get());
    new formtelnet(m_core->client, m_main.get());
    new Form2(m_core->paging, m_main.get());
    new frmTrace(m_main.get());
    new frmabout(m_main.get());
}

void WindowsTest::cleanup()
{
    m_main.reset();
    m_commands.reset();
    m_core.reset();
    m_env.reset();
}

QWidget* WindowsTest::window(const QString& name)
{
    QWidget* found = name == "frmMain" ? m_main.get() : m_main->findChild<QWidget*>(name);
    if (auto* launch = qobject_cast<frmlaunch*>(found))
        launch->open();
    else if (auto* mailboxes = qobject_cast<frmpop3*>(found))
        mailboxes->openWindow();
    else
        found->show();
    return found;
}

void WindowsTest::everyAccessKeyIsItsWindowsOwn_data()
{
    addWindowRows();
}

void WindowsTest::everyAccessKeyIsItsWindowsOwn()
{
    QFETCH(QString, name);
    const std::multimap<QKeySequence, QString> keys = accessKeys(window(name));
    for (auto key = keys.begin(); key != keys.end(); key = keys.upper_bound(key->first)) {
        QStringList sharing;
        for (auto [at, end] = keys.equal_range(key->first); at != end; ++at)
            sharing << at->second;
        QVERIFY2(sharing.size() == 1, qPrintable(key->first.toString() + ": " + sharing.join(", ")));
    }
}

void WindowsTest::everyBoxShowsItsValueWholeAtTheSmallestSize_data()
{
    addWindowRows();
}

void WindowsTest::everyBoxShowsItsValueWholeAtTheSmallestSize()
{
    QFETCH(QString, name);
    QWidget* shown = window(name);
    shown->resize(shown->minimumSizeHint().expandedTo(shown->minimumSize()));
    QApplication::processEvents();
    for (QLineEdit* box : controlsOf<QLineEdit>(shown)) {
        if (box->isVisible() && !box->text().isEmpty())
            QVERIFY2(showsWholeText(box), qPrintable(box->objectName() + ": " + box->displayText()));
    }
}

void WindowsTest::messagesBelongToTheWindowThatRaisedThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("main window") << "frmMain"
                                 << "The specified maximum number of clients is invalid";
    QTest::newRow("paging window") << "Form2"
                                   << "Invalid time format.";
    QTest::newRow("mailbox window") << "frmpop3"
                                    << "White space are not accepted";
    QTest::newRow("launch window") << "frmlaunch"
                                   << "File does not exist: /usr/bin/no-such-player";
}

void WindowsTest::messagesBelongToTheWindowThatRaisedThem()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QWidget* raising = window(name);
    QApplication::setActiveWindow(raising);
    QVERIFY(QTest::qWaitForWindowActive(raising));
    if (name == "frmMain") {
        m_core->server.setup().setMaxClients("1000");
        m_main->cmdListen->click();
    } else if (name == "Form2") {
        // The untouched "blank" is not checked; chosen again after another time, it is.
        auto* paging = static_cast<Form2*>(raising);
        paging->Combo1->setFocus();
        QTest::keyClick(paging->Combo1, Qt::Key_Down);
        QTest::keyClick(paging->Combo1, Qt::Key_Up);
    } else if (name == "frmpop3") {
        auto* mailboxes = static_cast<frmpop3*>(raising);
        mailboxes->buser[0]->setFocus();
        QTest::keyClicks(mailboxes->buser[0], " ");
    } else {
        auto* launch = static_cast<frmlaunch*>(raising);
        launch->bcommand[0]->setFocus();
        QTest::keyClick(launch->bcommand[0], Qt::Key_Tab);
    }
    QTRY_COMPARE(m_env->boxes.texts(), QStringList{message});
    QCOMPARE(m_env->boxes.shown.front().owner, raising);
}

void WindowsTest::escapeClosesEverySecondaryWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("key");
    QTest::newRow("launch window") << "frmlaunch"
                                   << "btitle_0"
                                   << "CMD_Title_0";
    QTest::newRow("mailbox window") << "frmpop3"
                                    << "btitle0"
                                    << "POP3_Title_0";
    QTest::newRow("paging window") << "Form2"
                                   << "txtsubject"
                                   << "Subject";
    QTest::newRow("about window") << "frmabout" << QString() << QString();
    QTest::newRow("trace window") << "frmTrace"
                                  << "txtTraceFile" << QString();
}

// Escape closes the window, as its close box does, from any of its boxes;
// what was typed is stored as it is without Escape.
void WindowsTest::escapeClosesEverySecondaryWindow()
{
    QFETCH(QString, name);
    QFETCH(QString, box);
    QFETCH(QString, key);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    QPointer<QWidget> shown = window(name);
    shown->activateWindow();
    QApplication::setActiveWindow(shown);
    QTRY_COMPARE(QApplication::activeWindow(), shown.data());
    QWidget* target = shown;
    if (!box.isEmpty()) {
        auto* edit = shown->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString("Radio"));
        target = edit;
    }
    QTest::keyClick(target, Qt::Key_Escape);
    QTRY_VERIFY(!shown || !shown->isVisible());
    QVERIFY(m_main->isVisible());
    QVERIFY(m_env->boxes.shown.empty());
    if (!key.isEmpty())
        QCOMPARE(ReadSetting(name == "Form2" ? "Pager" : "Main", key), QString("Radio"));
}

QTEST_MAIN(WindowsTest)
#include "gui_test_windows.moc"
