#include "mail_test_support.h"

#include "mail/client_connection.h"
#include "test_support.h"
#include "ui/client_connection_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QtTest>

class TestFormTelnet : public QObject
{
    Q_OBJECT

private slots:
    void showsTheConnectionWhileItIsLoaded();
    void typedKeysGoToThePeerUnshown();
    void exchangeTakesNoTypedKeys();
    void closeBoxAsksWhileConnected();
    void exitUnloadsTheWindow();

private:
    void connectTo(ClientConnection& client, ScriptedPeer& peer);
};

void TestFormTelnet::connectTo(ClientConnection& client, ScriptedPeer& peer)
{
    client.ClientHost = QStringLiteral("127.0.0.1");
    client.ClientPort = peer.port();
    client.load();
    QTRY_VERIFY(client.isConnected());
    QTRY_VERIFY(peer.socket != nullptr);
}

void TestFormTelnet::showsTheConnectionWhileItIsLoaded()
{
    TestEnvironment env;
    ClientConnection client;
    formtelnet window(client);
    QCOMPARE(window.windowTitle(), QStringLiteral("Paging user..."));
    QCOMPARE(window.menuTelnet->title(), QStringLiteral("&Menu"));
    QCOMPARE(window.menuDisconnect->text(), QStringLiteral("&Disconnect"));
    QVERIFY(window.menuSeparator1->isSeparator());
    QCOMPARE(window.menuExit->text(), QStringLiteral("E&xit"));
    QVERIFY(!window.isVisible());

    ScriptedPeer peer;
    connectTo(client, peer);
    QVERIFY(window.isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(window.x(), (screen.width() - window.width()) / 2);
    QCOMPARE(window.labelStatus->text(), QStringLiteral("Connected to 127.0.0.1"));
    QVERIFY(window.menuDisconnect->isEnabled());

    peer.send("+OK ready\r\n\x01");
    QTRY_COMPARE(window.editViewport->toPlainText(), QStringLiteral("+OK ready\n^A"));

    window.menuDisconnect->trigger();
    QCOMPARE(window.labelStatus->text(), QStringLiteral("Disconnected"));
    QVERIFY(!window.menuDisconnect->isEnabled());
    client.unload();
    QVERIFY(!window.isVisible());
}

void TestFormTelnet::typedKeysGoToThePeerUnshown()
{
    TestEnvironment env;
    ClientConnection client;
    formtelnet window(client);
    ScriptedPeer peer;
    connectTo(client, peer);
    QTest::keyClicks(window.editViewport, QStringLiteral("hi"));
    QTRY_COMPARE(peer.received, QByteArray("hi"));
    QCOMPARE(window.editViewport->toPlainText(), QString());
    client.unload();
}

// Keys typed into the client window while a mail exchange holds the
// connection never reach the server: the program's own dialogue goes on
// untouched, and the window only shows it. (Where the focus goes is shown on
// a desktop of its own: gui_test_client_window_focus.)
void TestFormTelnet::exchangeTakesNoTypedKeys()
{
    TestEnvironment env;
    ClientConnection client;
    formtelnet window(client);
    ScriptedPeer peer;
    QVERIFY(client.beginExchange());
    connectTo(client, peer);
    QVERIFY(window.isVisible());
    QVERIFY(window.testAttribute(Qt::WA_ShowWithoutActivating));
    peer.send("+OK ready\r\n");
    QTRY_COMPARE(window.editViewport->toPlainText(), QStringLiteral("+OK ready\n"));
    QVERIFY(window.editViewport->isReadOnly());
    QTest::keyClicks(window.editViewport, QStringLiteral("USER x\r"));
    QVERIFY(client.ClientWrite("NOOP\r\n"));
    QTRY_COMPARE(peer.received, QByteArray("NOOP\r\n"));
    QCOMPARE(window.editViewport->toPlainText(), QStringLiteral("+OK ready\n"));
    client.endExchange();
    QVERIFY(!window.editViewport->isReadOnly());
    client.unload();
}

void TestFormTelnet::closeBoxAsksWhileConnected()
{
    TestEnvironment env;
    ClientConnection client;
    formtelnet window(client);
    ScriptedPeer peer;
    connectTo(client, peer);

    env.boxes.answers = {MsgAnswer::No};
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QVERIFY(client.isConnected());
    QCOMPARE(env.boxes.shown.back().text, QStringLiteral("Do you wish to terminate this connection?"));
    QCOMPARE(env.boxes.shown.back().title, QStringLiteral("Telnet"));
    QCOMPARE(env.boxes.shown.back().buttons, MsgButtons::YesNo);

    env.boxes.answers = {MsgAnswer::Yes};
    QVERIFY(window.close());
    QVERIFY(!client.isConnected());
    QVERIFY(!client.isLoaded());
    QVERIFY(!window.isVisible());
}

void TestFormTelnet::exitUnloadsTheWindow()
{
    TestEnvironment env;
    ClientConnection client;
    formtelnet window(client);
    ScriptedPeer peer;
    connectTo(client, peer);
    window.menuExit->trigger();
    QVERIFY(!client.isLoaded());
    QVERIFY(!client.isConnected());
    QVERIFY(!window.isVisible());
    QVERIFY(env.boxes.shown.empty());
}

QTEST_MAIN(TestFormTelnet)
#include "gui_test_formtelnet.moc"
