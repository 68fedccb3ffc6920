// The client window as a desktop shows it: on a display with a window
// manager, a phone's mail exchange opens the window without taking the focus
// from the window the user types into. The offscreen platform activates every
// window it shows, so there the test has nothing to tell.
#include "mail_test_support.h"

#include "mail/client_connection.h"
#include "test_support.h"
#include "ui/client_connection_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

class TestClientWindowFocus : public QObject
{
    Q_OBJECT
private slots:
    void exchangeLeavesTheFocusWhereItIs();
};

void TestClientWindowFocus::exchangeLeavesTheFocusWhereItIs()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("needs a window manager: runs as ui_gui_test_client_window_focus_x11");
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

QTEST_MAIN(TestClientWindowFocus)
#include "gui_test_client_window_focus.moc"
