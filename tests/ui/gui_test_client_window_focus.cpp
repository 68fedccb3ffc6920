// The client window as a desktop shows it: on a display with a window
// manager (the offscreen platform activates every window it shows), a phone's
// mail exchange opens the window without taking the focus from the window
// the user types into.
#include "mail_test_support.h"
#include "virtual_desktop.h"

#include "mail/client_connection.h"
#include "test_support.h"
#include "ui/client_connection_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <cstdio>

class TestClientWindowFocus : public QObject
{
    Q_OBJECT
private slots:
    void exchangeLeavesTheFocusWhereItIs();
};

void TestClientWindowFocus::exchangeLeavesTheFocusWhereItIs()
{
    TestEnvironment env;
    ClientConnection client;
    formtelnet window(client);
    QWidget user;
    auto* edit = new QLineEdit(&user);
    user.show();
    user.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&user));
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    ScriptedPeer peer;
    QVERIFY(client.beginExchange());
    client.ClientHost = QStringLiteral("127.0.0.1");
    client.ClientPort = peer.port();
    client.load();
    QTRY_VERIFY(client.isConnected());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window manager has had its time to activate the new window.
    QTest::qWait(500);
    QCOMPARE(QApplication::activeWindow(), &user);
    QCOMPARE(QApplication::focusWidget(), edit);
    client.unload();
    client.endExchange();
}

// The test runs on a desktop of its own: the program starts one and runs
// itself again there.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QUILLMOOR_ON_DESKTOP")) {
        QCoreApplication launcher(argc, argv);
        VirtualDesktop desktop;
        const QString failure = desktop.start();
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "FAIL: %s\n", qPrintable(failure));
            return 1;
        }
        ChildProcess test;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), desktop.display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QUILLMOOR_ON_DESKTOP"), QStringLiteral("1"));
        test.setProcessEnvironment(environment);
        test.setProcessChannelMode(QProcess::ForwardedChannels);
        test.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        if (!test.waitForFinished(300000))
            return 1;
        return test.exitStatus() == QProcess::NormalExit ? test.exitCode() : 1;
    }
    QApplication app(argc, argv);
    TestClientWindowFocus test;
    return QTest::qExec(&test, argc, argv);
}

#include "gui_test_client_window_focus.moc"
