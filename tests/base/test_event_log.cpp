#include "base/event_log.h"
#include "server/wap_server.h"
#include "test_support.h"

#include <QTcpSocket>
#include <QtTest>

class EventLogTest : public QObject
{
    Q_OBJECT
private slots:
    void lineFormatAndSocketError();
    void keepsExactlyTheLast16000Characters();
    void clearThenOneEventLeavesOneLine();
    void controlCharactersCannotForgeLines();
    void changesAreCoalescedPerEventLoopPass();
    void traceFileGetsAppAndSocketLines();
};

void EventLogTest::lineFormatAndSocketError()
{
    TestEnvironment env;
    EventLog log;
    log.LogSocketError("WOULDBLOCK error occurred: Error #", 24035, "10.0.0.7", 1025);
    QCOMPARE(log.text(), QString("26-12-17 09:05:03 WOULDBLOCK error occurred: Error #: 24035 on client 10.0.0.7 at "
                                 "BYTE 1025\r\n"));
}

void EventLogTest::keepsExactlyTheLast16000Characters()
{
    TestEnvironment env;
    EventLog log;
    for (int i = 0; i < 400; ++i)
        log.LogEvent(QString("line %1 ").arg(i) + QString(40, 'x'));
    QCOMPARE(log.text().size(), 16000);
    QVERIFY(log.text().endsWith("line 399 " + QString(40, 'x') + "\r\n"));
}

void EventLogTest::clearThenOneEventLeavesOneLine()
{
    TestEnvironment env;
    EventLog log;
    log.LogEvent("first");
    log.clear();
    log.LogEvent("second");
    QCOMPARE(log.text(), QString("26-12-17 09:05:03 second\r\n"));
}

void EventLogTest::controlCharactersCannotForgeLines()
{
    TestEnvironment env;
    EventLog log;
    log.LogEvent("Client 1 requested /x\r\n26-12-17 09:05:03 forged\x01");
    QCOMPARE(log.text(), QString("26-12-17 09:05:03 Client 1 requested /x^M^J26-12-17 09:05:03 forged^A\r\n"));
}

void EventLogTest::changesAreCoalescedPerEventLoopPass()
{
    TestEnvironment env;
    EventLog log;
    QSignalSpy changed(&log, &EventLog::textChanged);
    for (int i = 0; i < 1000; ++i)
        log.LogEvent("burst");
    QCOMPARE(changed.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 1000);
}

void EventLogTest::traceFileGetsAppAndSocketLines()
{
    TestEnvironment env;
    QDir().mkpath(env.path("site"));
    const int port = freeLocalPort();
    env.writeSettings("[Main]\r\nLocal_Port=" + QByteArray::number(port) +
                      "\r\nWAP_Directory=" + env.path("site/").toUtf8() + "\r\n");
    WapServer server;
    server.LoadSettings();
    server.log().LogEvent("before tracing");
    const QString traceFile = env.path("trace.log");
    server.listener().applyTraceOptions(true, 0, traceFile);
    server.listener().startListening();
    server.log().LogEvent("traced");

    QTcpSocket phone;
    phone.connectToHost(QHostAddress::LocalHost, quint16(port));
    QVERIFY(phone.waitForConnected(2000));
    phone.write("GET /secret?pin=4711 HTTP/1.1\r\n\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(server.log().text().contains("Finished sending data"), 2000);

    QFile trace(traceFile);
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QByteArray text = trace.readAll();
    QVERIFY(!text.contains("before tracing"));
    QVERIFY(text.contains("Quillmoor Wap Server 1.7 APP: 26-12-17 09:05:03 traced\r\n"));
    QVERIFY(text.contains("SOCK: "));
    QVERIFY(text.contains("listen on 127.0.0.1"));
    QVERIFY(text.contains("accept from 127.0.0.1"));
    QVERIFY(!text.contains("4711"));

    // With tracing switched off the socket lines stop; the log keeps its copy while a file is named.
    server.listener().applyTraceOptions(false, 0, traceFile);
    server.listener().startListening();
    server.log().LogEvent("after tracing");
    trace.seek(0);
    const QByteArray after = trace.readAll().mid(text.size());
    QVERIFY(after.contains("APP: 26-12-17 09:05:03 after tracing"));
    QVERIFY(!after.contains("SOCK: "));
    server.listener().applyTraceOptions(false, 0, QString());
    server.log().LogEvent("no file");
    trace.seek(0);
    QVERIFY(!trace.readAll().contains("no file"));
}

QTEST_GUILESS_MAIN(EventLogTest)
#include "test_event_log.moc"
