#include "test_support.h"

#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>

namespace {

QString program()
{
    return qEnvironmentVariable("QUILLMOOR_BIN_DIR") + QStringLiteral("/quillmoor_wap");
}

} // namespace

class HeadlessTest : public QObject
{
    Q_OBJECT
private slots:
    void listensStoresValuesAndEndsOnSigterm();
    void failedListenEndsWithNonZeroStatus();
    void versionAndBadOption();
};

void HeadlessTest::listensStoresValuesAndEndsOnSigterm()
{
    TestEnvironment env;
    const int port = freeLocalPort();
    QDir().mkpath(env.path("site"));
    env.writeSettings("[Main]\r\nLocal_Address=192.0.2.77\r\nLocal_Port=" + QByteArray::number(port) +
                      "\r\nWAP_Directory=" + env.path("site/").toUtf8() + "\r\nPIN_Code=2468\r\n");
    QProcess server;
    server.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    server.start(program(), {"--headless", "--settings", env.settingsFile(), "--address", "127.0.0.1"});
    QVERIFY(server.waitForStarted());

    QTcpSocket phone;
    bool connected = false;
    for (int attempt = 0; attempt < 50 && !connected; ++attempt) {
        phone.connectToHost(QHostAddress::LocalHost, quint16(port));
        connected = phone.waitForConnected(100);
        if (!connected)
            QTest::qWait(50);
    }
    QVERIFY(connected);
    phone.write("GET / HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QVERIFY(phone.waitForDisconnected(5000));

    const QByteArray settings = env.settingsText();
    // The address of the command line serves this run; the stored one stays.
    QVERIFY(settings.contains("Local_Address=192.0.2.77"));
    QVERIFY(!settings.contains("127.0.0.1"));
    QVERIFY(settings.contains("PIN_Code=qwsec1:"));
    QVERIFY(!settings.contains("2468"));

    ::kill(pid_t(server.processId()), SIGTERM);
    QVERIFY(server.waitForFinished(5000));
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.exitCode(), 0);
    // Where it listens is said at once, before any phone asks, and the end is said too.
    const QByteArray log = server.readAllStandardOutput();
    const int listening = log.indexOf(" Listening on 127.0.0.1:" + QByteArray::number(port) + "\n");
    const int connection = log.indexOf("127.0.0.1 Connected on Index 1, Active Clients: 1");
    const int stopped = log.indexOf(" Stopped listening\n");
    QVERIFY2(listening >= 0 && connection > listening && stopped > connection, log.constData());
    QCOMPARE(log.count("Listening on"), 1);
}

void HeadlessTest::failedListenEndsWithNonZeroStatus()
{
    TestEnvironment env;
    env.writeSettings("[Main]\r\nLocal_Port=0\r\n");
    QProcess server;
    server.start(program(), {"--headless", "--settings", env.settingsFile(), "--address", "127.0.0.1"});
    QVERIFY(server.waitForFinished(5000));
    QVERIFY(server.exitCode() != 0);
    QVERIFY(server.readAllStandardError().contains("Quillmoor Wap Server 1.7: The specified port number is invalid"));
}

void HeadlessTest::versionAndBadOption()
{
    QProcess version;
    version.start(program(), {"--headless", "--version"});
    QVERIFY(version.waitForFinished(5000));
    QCOMPARE(version.exitCode(), 0);
    QVERIFY(version.readAllStandardOutput().startsWith("quillmoor_wap 1.7.1"));

    QProcess bad;
    bad.start(program(), {"--headless", "--max-clients", "1000"});
    QVERIFY(bad.waitForFinished(5000));
    QCOMPARE(bad.exitCode(), 2);
}

QTEST_GUILESS_MAIN(HeadlessTest)
#include "test_headless.moc"
