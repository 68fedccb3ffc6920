#include "mail_test_support.h"

#include "base/event_log.h"
#include "mail/client_connection.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestClientConnection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void telnetFilter_data();
    void telnetFilter();
    void commandCutByTheEndOfARead();
    void mailExchangeIsEightBitClean();
    void waitEndsAtOnceWhenNothingMoreCanArrive_data();
    void waitEndsAtOnceWhenNothingMoreCanArrive();
    void replyInPiecesSatisfiesTheWaitOnceComplete();
    void lineModeConsumesTheMatchedLineOnly();
    void lineModeZeroLeavesTheBuffer();
    void missingLineFeedFailsAtTheLimitAndKeepsTheBuffer();
    void silentPeerFailsAtTheLimit();
    void earliestExpectedTextWins();
    void waitInsideAWaitReturnsAtOnce();
    void viewportIsTrimmedPastItsLimit();
    void unreachableHostTimesOutOnTheClock();
    void refusedConnectionIsReported();
    void invalidTarget_data();
    void invalidTarget();
    void failedWriteDropsTheConnection();
    void closeByThePeer();
    void typedKeysGoToThePeer();
    void typedKeysDuringAnExchangeAreNotSent();
    void waitWithoutItsAnswerEndsTheDialogue_data();
    void waitWithoutItsAnswerEndsTheDialogue();
    void loginOnlyAfterTheGreeting();
    void oneExchangeAtATime();

private:
    void connectTo(ScriptedPeer& peer);
    // Sends bytes, then a marker, and waits until the marker has arrived.
    void deliver(ScriptedPeer& peer, const QByteArray& bytes);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<CountingBoxes> m_boxes;
    std::unique_ptr<ClientConnection> m_client;
};

namespace {
const QByteArray marker = "#END";
}

void TestClientConnection::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_log = std::make_unique<EventLog>();
    setEventLog(m_log.get());
    m_boxes = std::make_unique<CountingBoxes>();
    setMessageBoxes(m_boxes.get());
    m_client = std::make_unique<ClientConnection>();
}

void TestClientConnection::cleanup()
{
    m_client.reset();
    // No message of the client connection ever waits for a person.
    QCOMPARE(m_boxes->asked, 0);
    setMessageBoxes(nullptr);
    m_boxes.reset();
    setEventLog(nullptr);
    m_log.reset();
    m_env.reset();
}

void TestClientConnection::connectTo(ScriptedPeer& peer)
{
    m_client->ClientHost = QStringLiteral("127.0.0.1");
    m_client->ClientPort = peer.port();
    m_client->load();
    QTRY_VERIFY(m_client->isConnected());
    QTRY_VERIFY(peer.socket != nullptr);
}

void TestClientConnection::deliver(ScriptedPeer& peer, const QByteArray& bytes)
{
    peer.send(bytes + marker);
    QTRY_VERIFY(m_client->ReplyBuffer.endsWith(marker));
    m_client->ReplyBuffer.chop(marker.size());
}

void TestClientConnection::telnetFilter_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QString>("shown");

    QTest::newRow("IAC WILL ECHO") << QByteArray("\xff\xfb\x01") << QByteArray("\xff\xfd\x01") << QByteArray()
                                   << QString();
    QTest::newRow("IAC DO 31") << QByteArray("\xff\xfd\x1f") << QByteArray("\xff\xfc\x1f") << QByteArray() << QString();
    QTest::newRow("IAC DO terminal type")
        << QByteArray("\xff\xfd\x18") << QByteArray("\xff\xfb\x18") << QByteArray() << QString();
    QTest::newRow("IAC WILL 3") << QByteArray("\xff\xfb\x03") << QByteArray("\xff\xfe\x03") << QByteArray()
                                << QString();
    QTest::newRow("IAC WONT and DONT") << QByteArray("\xff\xfc\x01\xff\xfe\x18") << QByteArray() << QByteArray()
                                       << QString();
    QTest::newRow("terminal type asked") << QByteArray("\xff\xfa\x18\x01\xff\xf0", 6)
                                         << QByteArray("\xff\xfa\x18\x00"
                                                       "dumb\xff\xf0",
                                                       10)
                                         << QByteArray() << QString();
    QTest::newRow("other commands skipped")
        << QByteArray("a\xff\xf1z") << QByteArray() << QByteArray("az") << QStringLiteral("az");
    QTest::newRow("control byte") << QByteArray("\x01") << QByteArray() << QByteArray("\x01") << QStringLiteral("^A");
    QTest::newRow("line ends kept") << QByteArray("+OK\r\n") << QByteArray() << QByteArray("+OK\r\n")
                                    << QStringLiteral("+OK\r\n");
    QTest::newRow("literal 255") << QByteArray("a\xff\xff"
                                               "b")
                                 << QByteArray() << QByteArray("ab") << QStringLiteral("a\u00ffb");
    QTest::newRow("text around a command") << QByteArray("+OK\xff\xfb\x01 ready\r\n") << QByteArray("\xff\xfd\x01")
                                           << QByteArray("+OK ready\r\n") << QStringLiteral("+OK ready\r\n");
}

void TestClientConnection::telnetFilter()
{
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, buffer);
    QFETCH(QString, shown);

    ScriptedPeer peer;
    connectTo(peer);
    deliver(peer, received);
    QCOMPARE(m_client->ReplyBuffer, buffer);
    QCOMPARE(m_client->viewport(), shown + QString::fromLatin1(marker));
    QTRY_COMPARE(peer.received, answer);
    QTest::qWait(20);
    QCOMPARE(peer.received, answer);
}

void TestClientConnection::commandCutByTheEndOfARead()
{
    ScriptedPeer peer;
    QSignalSpy bells(m_client.get(), &ClientConnection::bell);
    connectTo(peer);
    peer.send("a\x07"
              "b\xff");
    QTRY_COMPARE(m_client->ReplyBuffer, QByteArray("a\x07"
                                                   "b"));
    deliver(peer, QByteArray());
    QCOMPARE(m_client->ReplyBuffer, QByteArray("a\x07"
                                               "b"));
    QCOMPARE(m_client->viewport(), QStringLiteral("ab#END"));
    QCOMPARE(bells.count(), 1);
}

void TestClientConnection::mailExchangeIsEightBitClean()
{
    QVERIFY(m_client->beginExchange());
    ScriptedPeer peer;
    connectTo(peer);
    const QByteArray bytes("L'Ha\xff"
                           "a \xff\xfb\x01 \xff\xfd\x1f \xff\xfa\x18\x01\xff\xf0 \xff\xff end\xff",
                           28);
    deliver(peer, bytes);
    QCOMPARE(m_client->ReplyBuffer, bytes);
    QTest::qWait(20);
    QCOMPARE(peer.received, QByteArray());
    m_client->endExchange();
}

void TestClientConnection::waitEndsAtOnceWhenNothingMoreCanArrive_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("closed by the peer") << QStringLiteral("closed");
    QTest::newRow("refused") << QStringLiteral("refused");
    QTest::newRow("never loaded") << QStringLiteral("not loaded");
}

void TestClientConnection::waitEndsAtOnceWhenNothingMoreCanArrive()
{
    QFETCH(QString, how);
    ScriptedPeer peer;
    if (how == QLatin1String("closed")) {
        connectTo(peer);
        peer.send("+OK first\r\n");
        peer.socket->disconnectFromHost();
        QTRY_VERIFY(!m_client->isConnected());
        QCOMPARE(m_client->failure().text, QStringLiteral("closed the connection"));
    } else if (how == QLatin1String("refused")) {
        m_client->ClientHost = QStringLiteral("127.0.0.1");
        m_client->ClientPort = QString::number(freeLocalPort());
        m_client->load();
        QTRY_VERIFY(m_client->failure());
        QCOMPARE(m_client->failure().text, QStringLiteral("refused the connection"));
    }
    const QDateTime start = m_env->clock.now();
    ClockDriver driver(m_env->clock, 1, 50);
    QVERIFY(!m_client->WaitForReply("250", 1));
    QVERIFY(start.secsTo(m_env->clock.now()) < 5);
    QCOMPARE(m_client->WaitForAnyReply({"+OK"}, 1), how == QLatin1String("closed") ? 0 : -1);
}

void TestClientConnection::replyInPiecesSatisfiesTheWaitOnceComplete()
{
    ScriptedPeer peer;
    connectTo(peer);
    QTimer::singleShot(20, peer.socket, [&peer] { peer.send("+O"); });
    QTimer::singleShot(60, peer.socket, [&peer] { peer.send("K ready\r"); });
    QTimer::singleShot(100, peer.socket, [&peer] { peer.send("\nnext"); });
    QVERIFY(m_client->WaitForReply("+OK", 1));
    QCOMPARE(m_client->ReplyBuffer, QByteArray("next"));
}

void TestClientConnection::lineModeConsumesTheMatchedLineOnly()
{
    m_client->ReplyBuffer = "250 ok\r\n354 go ahead\r\n";
    QVERIFY(m_client->WaitForReply("250", 1));
    QCOMPARE(m_client->ReplyBuffer, QByteArray("354 go ahead\r\n"));
}

void TestClientConnection::lineModeZeroLeavesTheBuffer()
{
    m_client->ReplyBuffer = "+OK 3 512\r\n";
    QVERIFY(m_client->WaitForReply("+OK", 0));
    QCOMPARE(m_client->ReplyBuffer, QByteArray("+OK 3 512\r\n"));
}

void TestClientConnection::missingLineFeedFailsAtTheLimitAndKeepsTheBuffer()
{
    ScriptedPeer peer;
    connectTo(peer);
    peer.send("+OK no line end");
    const QDateTime start = m_env->clock.now();
    ClockDriver driver(m_env->clock, 5);
    QVERIFY(!m_client->WaitForReply("+OK", 1));
    const qint64 waited = start.secsTo(m_env->clock.now());
    QVERIFY2(waited >= 60 && waited <= 65, qPrintable(QString::number(waited)));
    QCOMPARE(m_client->ReplyBuffer, QByteArray("+OK no line end"));
}

void TestClientConnection::silentPeerFailsAtTheLimit()
{
    ScriptedPeer peer;
    connectTo(peer);
    const QDateTime start = m_env->clock.now();
    ClockDriver driver(m_env->clock, 7);
    QVERIFY(!m_client->WaitForReply("+OK", 0));
    const qint64 waited = start.secsTo(m_env->clock.now());
    QVERIFY2(waited >= 60 && waited <= 67, qPrintable(QString::number(waited)));
    QVERIFY(m_client->ReplyBuffer.isEmpty());
}

void TestClientConnection::earliestExpectedTextWins()
{
    m_client->ReplyBuffer = "-ERR no such user\r\n+OK\r\n";
    QByteArray line;
    QCOMPARE(m_client->WaitForAnyReply({"+OK", "-ERR"}, 1, &line), 1);
    QCOMPARE(line, QByteArray("-ERR no such user\r\n"));
    QCOMPARE(m_client->ReplyBuffer, QByteArray("+OK\r\n"));
}

void TestClientConnection::waitInsideAWaitReturnsAtOnce()
{
    ScriptedPeer peer;
    connectTo(peer);
    int inner = 0;
    QTimer::singleShot(10, peer.socket, [this, &inner, &peer] {
        m_client->ReplyBuffer = "250 inner\r\n";
        inner = m_client->WaitForReply("250", 1) ? 1 : -1;
        peer.send("+OK outer\r\n");
    });
    QVERIFY(m_client->WaitForReply("+OK", 1));
    QCOMPARE(inner, -1);
    QCOMPARE(m_client->ReplyBuffer, QByteArray());
}

void TestClientConnection::viewportIsTrimmedPastItsLimit()
{
    ScriptedPeer peer;
    connectTo(peer);
    const int limit = ClientConnection::viewportLimit;
    peer.send(QByteArray(limit - 10, 'a'));
    QTRY_COMPARE(m_client->viewport().size(), limit - 10);
    peer.send(QByteArray(10, 'b'));
    QTRY_COMPARE(m_client->viewport().size(), limit);
    QVERIFY(m_client->viewport().startsWith(QLatin1Char('a')));
    peer.send("c");
    QTRY_COMPARE(m_client->viewport().size(), ClientConnection::viewportKeep + 1);
    QVERIFY(m_client->viewport().endsWith(QStringLiteral("bbbbbbbbbbc")));
    QCOMPARE(m_client->ReplyBuffer.size(), limit + 1);
}

void TestClientConnection::unreachableHostTimesOutOnTheClock()
{
    SilentPort silent;
    m_client->ClientHost = QStringLiteral("127.0.0.1");
    m_client->ClientPort = silent.port();
    QSignalSpy shown(m_client.get(), &ClientConnection::showRequested);
    m_client->load();
    QCOMPARE(shown.count(), 1);
    QCOMPARE(m_client->status(), QStringLiteral("Connecting to 127.0.0.1..."));
    QVERIFY(m_client->busyPointer());
    QVERIFY(m_client->disconnectEnabled());
    QTest::qWait(50);
    m_env->clock.advance(59);
    QVERIFY(m_boxes->shown.empty());
    m_env->clock.advance(1);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Unable to connect to 127.0.0.1")});
    QCOMPARE(m_boxes->shown.front().title, QStringLiteral("Telnet"));
    QCOMPARE(m_boxes->shown.front().icon, MsgIcon::Exclamation);
    QVERIFY(!m_client->isConnected());
    QVERIFY(!m_client->disconnectEnabled());
    QVERIFY(!m_client->busyPointer());
    QVERIFY(m_log->text().contains(QStringLiteral("Telnet: Unable to connect to 127.0.0.1")));
}

void TestClientConnection::refusedConnectionIsReported()
{
    m_client->ClientHost = QStringLiteral("127.0.0.1");
    m_client->ClientPort = QString::number(freeLocalPort());
    m_client->load();
    QTRY_COMPARE(m_boxes->texts(), QStringList{QStringLiteral("Unable to connect to 127.0.0.1.  Error 24061")});
    QVERIFY(!m_client->isConnected());
}

void TestClientConnection::invalidTarget_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::newRow("empty host") << QString() << QStringLiteral("110");
    QTest::newRow("blank in host") << QStringLiteral("mail example") << QStringLiteral("110");
    QTest::newRow("port zero") << QStringLiteral("127.0.0.1") << QStringLiteral("0");
    QTest::newRow("port too large") << QStringLiteral("127.0.0.1") << QStringLiteral("70000");
    QTest::newRow("unknown service") << QStringLiteral("127.0.0.1") << QStringLiteral("no such service");
}

void TestClientConnection::invalidTarget()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    m_client->ClientHost = host;
    m_client->ClientPort = port;
    m_client->load();
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("The specified service name is invalid")});
    QVERIFY(!m_client->disconnectEnabled());
}

void TestClientConnection::failedWriteDropsTheConnection()
{
    QVERIFY(!m_client->ClientWrite("USER x\r\n"));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("An error occurred during the write.  Error 24057")});
}

void TestClientConnection::closeByThePeer()
{
    ScriptedPeer peer;
    connectTo(peer);
    QCOMPARE(m_client->status(), QStringLiteral("Connected to 127.0.0.1"));
    QVERIFY(m_client->disconnectEnabled());
    peer.send("+OK bye\r\n");
    peer.socket->disconnectFromHost();
    QTRY_COMPARE(m_client->status(), QStringLiteral("Disconnected"));
    QCOMPARE(m_client->ReplyBuffer, QByteArray("+OK bye\r\n"));
    QVERIFY(!m_client->isConnected());
    QVERIFY(!m_client->disconnectEnabled());
    QVERIFY(m_boxes->shown.empty());
}

void TestClientConnection::typedKeysGoToThePeer()
{
    m_client->typeKey('x');
    ScriptedPeer peer;
    connectTo(peer);
    m_client->typeKey('q');
    QTRY_COMPARE(peer.received, QByteArray("q"));
    QCOMPARE(m_client->viewport(), QString());
}

void TestClientConnection::typedKeysDuringAnExchangeAreNotSent()
{
    ScriptedPeer peer;
    QVERIFY(m_client->beginExchange());
    connectTo(peer);
    m_client->typeKey('q');
    QVERIFY(m_client->ClientWrite("NOOP\r\n"));
    QTRY_COMPARE(peer.received, QByteArray("NOOP\r\n"));
    m_client->endExchange();
    m_client->typeKey('x');
    QTRY_COMPARE(peer.received, QByteArray("NOOP\r\nx"));
}

void TestClientConnection::waitWithoutItsAnswerEndsTheDialogue_data()
{
    QTest::addColumn<int>("lineMode");
    QTest::addColumn<QByteArray>("received");
    QTest::newRow("nothing came") << 0 << QByteArray();
    QTest::newRow("another answer came") << 1 << QByteArray("-ERR no\r\n");
    QTest::newRow("the line end never came") << 1 << QByteArray("+OK almost");
}

void TestClientConnection::waitWithoutItsAnswerEndsTheDialogue()
{
    QFETCH(int, lineMode);
    QFETCH(QByteArray, received);
    ScriptedPeer peer;
    connectTo(peer);
    if (!received.isEmpty())
        deliver(peer, received);
    ClockDriver driver(m_env->clock, 5);
    QVERIFY(!m_client->WaitForReply("+OK", lineMode));
    QVERIFY(m_client->dialogueOver());
    QCOMPARE(m_client->failure().text, QStringLiteral("did not answer within 60 seconds"));
    QVERIFY(!m_client->isConnected());
    QTRY_COMPARE(peer.socket->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(!m_client->ClientWrite("QUIT\r\n"));
    QVERIFY(!m_client->writeLogin("PASS secret\r\n"));
    QTest::qWait(20);
    QCOMPARE(peer.received, QByteArray());
    // No message: the dialogue's own card or log line says why.
    QVERIFY(m_boxes->shown.empty());
}

void TestClientConnection::loginOnlyAfterTheGreeting()
{
    ScriptedPeer peer;
    connectTo(peer);
    QVERIFY(!m_client->writeLogin("PASS early\r\n"));
    QVERIFY(!m_client->dialogueOver());
    deliver(peer, "+OK ready\r\n");
    m_client->noteGreeting();
    QVERIFY(m_client->writeLogin("PASS right\r\n"));
    QTRY_COMPARE(peer.received, QByteArray("PASS right\r\n"));
    // A fresh connection has not greeted.
    m_client->unload();
    ScriptedPeer second;
    connectTo(second);
    QVERIFY(!m_client->writeLogin("PASS again\r\n"));
    QTest::qWait(20);
    QCOMPARE(second.received, QByteArray());
}

void TestClientConnection::oneExchangeAtATime()
{
    QVERIFY(!m_client->isBusy());
    QVERIFY(m_client->beginExchange());
    QVERIFY(m_client->isBusy());
    QVERIFY(!m_client->beginExchange());
    m_client->endExchange();
    QVERIFY(!m_client->isBusy());
    QVERIFY(m_client->beginExchange());
    m_client->endExchange();
}

QTEST_GUILESS_MAIN(TestClientConnection)
#include "test_client_connection.moc"
