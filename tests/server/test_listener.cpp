#include "base/settings.h"
#include "client_slots_for_tests.h"
#include "platform/net/socket_component.h"
#include "program_session.h"
#include "server/wap_server.h"
#include "test_support.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A server loaded from a settings file that listens on a free port of 127.0.0.1.
struct LoadedServer
{
    explicit LoadedServer(TestEnvironment& env, const QByteArray& extra = {})
    {
        port = freeLocalPort();
        QDir().mkpath(env.path("site"));
        env.writeSettings("[Main]\r\nLocal_Port=" + QByteArray::number(port) +
                          "\r\nWAP_Directory=" + env.path("site/").toUtf8() + "\r\n" + extra);
        server.LoadSettings();
    }
    WapServer server;
    int port = 0;
};

const QString title = QStringLiteral("Quillmoor Wap Server 1.7");

// Takes the right to bind ports below 1024 from this test program for good,
// so that root meets the refusal an ordinary user meets.
bool dropLowPortRight()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const quint32 bit = 1u << CAP_NET_BIND_SERVICE;
    data[0].effective &= ~bit;
    data[0].permitted &= ~bit;
    data[0].inheritable &= ~bit;
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

class ListenerTest : public QObject
{
    Q_OBJECT
private slots:
    void loadWritesLoadedValuesBack();
    void captionAndEnabledStates();
    void validationRefuses_data();
    void validationRefuses();
    void maxClientsBelowActiveTakesActive();
    void listensAndStops();
    void secondListenOnSamePortIsRefused();
    void addressNotOfThisPcOffersDetected();
    void addressOfTheRunIsShownNeverStored();
    void lowPortWithoutRightNamesPortAndRemedy();
    void pageDirectoryMustExistAndNotBeRoot();
    void autoStartListens();
};

void ListenerTest::loadWritesLoadedValuesBack()
{
    TestEnvironment env;
    env.writeSettings("[Main]\r\nLocal_Port=8099\r\nPIN_Code=1234\r\nAuto_Start=x\r\n");
    WapServer server;
    server.LoadSettings();
    QCOMPARE(server.setup().localPort(), QString("8099"));
    QCOMPARE(server.setup().localAddress(), QString("127.0.0.1"));
    QVERIFY(!server.setup().autoStart());
    QCOMPARE(ReadSetting("Main", "Local_Address"), QString("127.0.0.1"));
    QCOMPARE(ReadSetting("Main", "Auto_Start"), QString("0"));
    QVERIFY(ReadSetting("Main", "WAP_Directory").endsWith("/site/"));
    QVERIFY(!env.settingsText().contains("1234"));
    QCOMPARE(ReadSetting("Main", "PIN_Code"), QString("1234"));
}

void ListenerTest::captionAndEnabledStates()
{
    TestEnvironment env;
    LoadedServer loaded(env);
    WapServer& server = loaded.server;
    QCOMPARE(server.controls().caption, title + " [Pause] [0 Clients]");
    QCOMPARE(server.controls().listenCaption, QString("Start WAP Server"));
    QVERIFY(server.controls().listenEnabled);
    QVERIFY(server.controls().setupEnabled);
    QVERIFY(!server.controls().disconnectEnabled);

    server.setup().setLocalPort("  ");
    QVERIFY(!server.controls().listenEnabled);
    QCOMPARE(server.controls().caption, title + " [Pause] [0 Clients]");
    server.setup().setLocalPort(QString::number(loaded.port));

    server.listener().toggleListening();
    QVERIFY(server.isListening());
    ClientSlotsForTests::setActiveClients(server, 2);
    server.RefreshServerControls();
    QCOMPARE(server.controls().caption, title + " [2 Clients]");
    QCOMPARE(server.controls().listenCaption, QString("Stop WAP Server"));
    QVERIFY(!server.controls().setupEnabled);
    QVERIFY(server.controls().disconnectEnabled);

    server.listener().toggleListening();
    QVERIFY(!server.isListening());
    QCOMPARE(server.connections().ActiveClients(), qint16(2));
    QVERIFY(server.controls().disconnectEnabled);
    QCOMPARE(server.controls().caption, title + " [Pause] [2 Clients]");
}

void ListenerTest::validationRefuses_data()
{
    QTest::addColumn<QString>("maxClients");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("listens");
    const QString badClients = "The specified maximum number of clients is invalid";
    const QString badPort = "The specified port number is invalid";
    QTest::newRow("1000 clients") << "1000"
                                  << "" << badClients << false;
    QTest::newRow("0 clients accepted") << "0"
                                        << ""
                                        << "" << true;
    QTest::newRow("999 clients accepted") << " 999 "
                                          << ""
                                          << "" << true;
    QTest::newRow("letters") << "ten"
                             << "" << badClients << false;
    QTest::newRow("port 0") << "10"
                            << "0" << badPort << false;
    QTest::newRow("port 65536") << "10"
                                << "65536" << badPort << false;
}

void ListenerTest::validationRefuses()
{
    QFETCH(QString, maxClients);
    QFETCH(QString, port);
    QFETCH(QString, message);
    QFETCH(bool, listens);
    TestEnvironment env;
    LoadedServer loaded(env);
    loaded.server.setup().setMaxClients(maxClients);
    if (!port.isEmpty())
        loaded.server.setup().setLocalPort(port);
    QSignalSpy focusClients(&loaded.server.listener(), &Listener::maxClientsFocusRequested);
    QSignalSpy focusPort(&loaded.server.listener(), &Listener::portFocusRequested);
    loaded.server.listener().toggleListening();
    QCOMPARE(loaded.server.isListening(), listens);
    if (message.isEmpty()) {
        QVERIFY(env.boxes.shown.empty());
        return;
    }
    QCOMPARE(env.boxes.texts(), QStringList{message});
    QCOMPARE(env.boxes.shown[0].title, title);
    QCOMPARE(env.boxes.shown[0].icon, MsgIcon::Exclamation);
    QCOMPARE(focusClients.count() + focusPort.count(), 1);
    QVERIFY(loaded.server.controls().caption.contains(" [Pause]"));
    QCOMPARE(loaded.server.listener().listenFailure(), Listener::ListenFailure::Setting);
}

void ListenerTest::maxClientsBelowActiveTakesActive()
{
    TestEnvironment env;
    LoadedServer loaded(env);
    ClientSlotsForTests::setActiveClients(loaded.server, 3);
    loaded.server.setup().setMaxClients("1");
    loaded.server.listener().toggleListening();
    QCOMPARE(loaded.server.connections().MaxClients(), qint16(3));
    QCOMPARE(loaded.server.setup().maxClients(), QString("3"));
}

void ListenerTest::listensAndStops()
{
    TestEnvironment env;
    LoadedServer loaded(env);
    loaded.server.listener().toggleListening();
    QVERIFY(loaded.server.isListening());
    QTcpSocket phone;
    phone.connectToHost(QHostAddress::LocalHost, quint16(loaded.port));
    QVERIFY(phone.waitForConnected(2000));
    phone.write("GET / HTTP/1.1\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(loaded.server.connections().incompleteRequests(), 1, 2000);
    const QString log = loaded.server.log().text();
    QVERIFY(log.contains(" Listening on 127.0.0.1:" + QString::number(loaded.port) + "\r\n"));
    QCOMPARE(loaded.server.listener().listenFailure(), Listener::ListenFailure::None);

    loaded.server.listener().toggleListening();
    QVERIFY(!loaded.server.isListening());
    QVERIFY(loaded.server.log().text().endsWith(" Stopped listening\r\n"));
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, quint16(loaded.port));
    QVERIFY(!late.waitForConnected(1000));
    // The open connection is served to the end.
    phone.write("Accept: */*\r\n\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(loaded.server.log().text().contains("127.0.0.1 Connected on Index 1, Active Clients: 1"),
                             2000);
    QVERIFY(phone.waitForDisconnected(2000) || phone.state() == QAbstractSocket::UnconnectedState);
    QVERIFY(phone.readAll().startsWith("HTTP/1.1 "));
}

void ListenerTest::secondListenOnSamePortIsRefused()
{
    TestEnvironment env;
    LoadedServer first(env);
    first.server.listener().toggleListening();
    QVERIFY(first.server.isListening());

    WapServer second;
    second.LoadSettings();
    second.listener().toggleListening();
    QVERIFY(!second.isListening());
    QCOMPARE(env.boxes.texts(), QStringList{"Another application is already listening on this port"});
    QVERIFY(second.controls().caption.contains(" [Pause]"));
    QCOMPARE(second.listener().listenFailure(), Listener::ListenFailure::Network);
}

void ListenerTest::addressNotOfThisPcOffersDetected()
{
    TestEnvironment env;
    LoadedServer loaded(env);
    loaded.server.setup().setLocalAddress("192.0.2.77");
    loaded.server.listener().toggleListening();
    QVERIFY(!loaded.server.isListening());
    QCOMPARE(env.boxes.texts(), QStringList{"IP address not used by this PC.   Detected IP address is:127.0.0.1"});
    QCOMPARE(loaded.server.setup().localAddress(), QString("127.0.0.1"));
    QCOMPARE(ReadSetting("Main", "Local_Address"), QString("127.0.0.1"));
}

// An address of the command line replaces the detected one for this run; no
// load, focus change or start stores it, while a different address typed into
// the box is stored as always.
void ListenerTest::addressOfTheRunIsShownNeverStored()
{
    TestEnvironment env;
    QDir().mkpath(env.path("site"));
    env.writeSettings("[Main]\r\nLocal_Address=192.0.2.77\r\nLocal_Port=" + QByteArray::number(freeLocalPort()) +
                      "\r\nWAP_Directory=" + env.path("site/").toUtf8() + "\r\nAuto_Start=1\r\n");
    WapServer server;
    server.setup().setRunAddress("127.0.0.1");
    server.LoadSettings();
    QVERIFY(server.isListening());
    QCOMPARE(server.setup().localAddress(), QString("127.0.0.1"));
    server.setup().setLocalAddress("127.0.0.1");
    QCOMPARE(ReadSetting("Main", "Local_Address"), QString("192.0.2.77"));

    server.listener().toggleListening();
    server.setup().setLocalAddress("127.0.0.2");
    QCOMPARE(ReadSetting("Main", "Local_Address"), QString("127.0.0.2"));
}

// The default port of a first start, as an ordinary user meets it: the
// message names the port and the way out, and the failure is the setting's.
void ListenerTest::lowPortWithoutRightNamesPortAndRemedy()
{
    if (!lowPortsNeedRight())
        QSKIP("every user of this machine may listen on port 81");
    QVERIFY(geteuid() != 0 || dropLowPortRight());
    TestEnvironment env;
    LoadedServer loaded(env);
    loaded.server.setup().setLocalPort("81");
    loaded.server.listener().toggleListening();
    QVERIFY(!loaded.server.isListening());
    QCOMPARE(env.boxes.texts(),
             QStringList{"Port 81 is below 1024 and needs the right to bind low ports, which this user lacks: choose a "
                         "port above 1023 in the main window (Local_Port in the settings file), or see the manual "
                         "page (man quillmoor_wap)"});
    QCOMPARE(env.boxes.shown[0].icon, MsgIcon::Exclamation);
    QCOMPARE(loaded.server.listener().listenFailure(), Listener::ListenFailure::Setting);
    QVERIFY(!loaded.server.log().text().contains("Listening on"));
}

void ListenerTest::pageDirectoryMustExistAndNotBeRoot()
{
    TestEnvironment env;
    LoadedServer loaded(env);
    loaded.server.setup().setPageDirectory(env.path("nowhere/"));
    loaded.server.listener().toggleListening();
    loaded.server.setup().setPageDirectory("/");
    loaded.server.listener().toggleListening();
    QVERIFY(!loaded.server.isListening());
    QCOMPARE(env.boxes.texts(), (QStringList{"The WAP page directory does not exist: " + env.path("nowhere/"),
                                             "The WAP page directory must not be the root of the file system."}));
}

void ListenerTest::autoStartListens()
{
    TestEnvironment env;
    LoadedServer loaded(env, "Auto_Start=1\r\nAuto_Start_Paging=1\r\n");
    QVERIFY(loaded.server.isListening());
    QCOMPARE(loaded.server.controls().listenCaption, QString("Stop WAP Server"));
}

QTEST_GUILESS_MAIN(ListenerTest)
#include "test_listener.moc"
