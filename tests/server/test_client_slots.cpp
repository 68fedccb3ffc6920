// Client slots against the real listening server: taken, reused and grown,
// the client limit, drops by the peer, and the bound on waiting for a request.
#include "engine_harness.h"

#include "platform/net/socket_component.h"

namespace {

QString disconnected(EngineHarness& harness, int index, const QString& reason)
{
    return "Socket " + QString::number(index) + " (handle = " + QString::number(harness.server.socket(index).handle()) +
           ") disconnected: " + reason;
}

} // namespace

class ClientSlotsTest : public QObject
{
    Q_OBJECT
private slots:
    void connectionsOneAfterAnotherUseElementOne();
    void simultaneousConnectionsGrowTheTable();
    void clientLimitRefuses();
    void peerClosingBeforeItsRequestIsDropped();
    void unfinishedRequestsAreDroppedAfterTheBound_data();
    void unfinishedRequestsAreDroppedAfterTheBound();
    void piecesDoNotRestartTheBound();
};

void ClientSlotsTest::connectionsOneAfterAnotherUseElementOne()
{
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "x");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(harness.get("/"), okHeaders("text/vnd.wap.wml", 1) + "x");
    QCOMPARE(harness.loggedCount("127.0.0.1 Connected on Index 1, Active Clients: 1"), 3);
    QCOMPARE(harness.server.LastSocketIndex, qint16(1));
    QCOMPARE(harness.server.ActiveClients, qint16(0));
}

void ClientSlotsTest::simultaneousConnectionsGrowTheTable()
{
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "x");
    std::unique_ptr<QTcpSocket> first = harness.connectRaw();
    QVERIFY(harness.waitForLog("127.0.0.1 Connected on Index 1, Active Clients: 1"));
    std::unique_ptr<QTcpSocket> second = harness.connectRaw();
    QVERIFY(harness.waitForLog("127.0.0.1 Connected on Index 2, Active Clients: 2"));
    QCOMPARE(harness.server.controls().caption, QString("Quillmoor Wap Server 1.7 [2 Clients]"));
    for (QTcpSocket* client : {first.get(), second.get()}) {
        client->write("GET / HTTP/1.1\r\nAccept: */*\r\n\r\n");
        QCOMPARE(EngineHarness::readToClose(*client), okHeaders("text/vnd.wap.wml", 1) + "x");
    }
    QCOMPARE(harness.get("/"), okHeaders("text/vnd.wap.wml", 1) + "x");
    QCOMPARE(harness.loggedCount("127.0.0.1 Connected on Index 1"), 2);
    QCOMPARE(harness.server.LastSocketIndex, qint16(2));
    QCOMPARE(harness.server.ClientSlots.size(), size_t(3));
    QTRY_COMPARE_WITH_TIMEOUT(harness.server.ActiveClients, qint16(0), 5000);
}

void ClientSlotsTest::clientLimitRefuses()
{
    EngineHarness harness({}, 2);
    std::unique_ptr<QTcpSocket> first = harness.connectRaw();
    std::unique_ptr<QTcpSocket> second = harness.connectRaw();
    QVERIFY(harness.waitForLog("127.0.0.1 Connected on Index 2, Active Clients: 2"));
    std::unique_ptr<QTcpSocket> third = harness.connectRaw();
    QCOMPARE(EngineHarness::readToClose(*third), QByteArray());
    QVERIFY(harness.logged("Maximum number of clients exceeded, dropping #3"));
    QCOMPARE(harness.server.ActiveClients, qint16(2));
    QCOMPARE(first->state(), QAbstractSocket::ConnectedState);
}

void ClientSlotsTest::peerClosingBeforeItsRequestIsDropped()
{
    EngineHarness harness;
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    QVERIFY(harness.waitForLog("127.0.0.1 Connected on Index 1, Active Clients: 1"));
    client->disconnectFromHost();
    QVERIFY(harness.waitForLog(disconnected(harness, 1, "Disconnect Event")));
    QCOMPARE(harness.server.ActiveClients, qint16(0));
    QCOMPARE(harness.server.controls().caption, QString("Quillmoor Wap Server 1.7 [0 Clients]"));
}

void ClientSlotsTest::unfinishedRequestsAreDroppedAfterTheBound_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("unfinished GET") << QByteArray("GET /index.wml HTTP/1.1\r\nAccept: */*\r\n");
    QTest::newRow("lower-case method") << QByteArray("get / HTTP/1.1\r\n\r\n");
    QTest::newRow("HEAD") << QByteArray("HEAD / HTTP/1.1\r\n\r\n");
    QTest::newRow("POST without its body") << QByteArray("POST /acal HTTP/1.1\r\nContent-Length: 20\r\n\r\ncaltp=");
    QTest::newRow("POST without its empty line") << QByteArray("POST /acal HTTP/1.1\r\nHost: x\r\n");
}

// A connection that never hands over a request keeps its slot for 60 seconds
// on the program's clock, no longer.
void ClientSlotsTest::unfinishedRequestsAreDroppedAfterTheBound()
{
    QFETCH(QByteArray, sent);
    EngineHarness harness;
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    QVERIFY(harness.waitForLog("127.0.0.1 Connected on Index 1, Active Clients: 1"));
    if (!sent.isEmpty())
        EngineHarness::sendPiece(*client, sent);
    harness.env.clock.advance(59);
    QTest::qWait(50);
    QCOMPARE(client->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(harness.loggedCount("Client 1 requested"), 0);
    harness.env.clock.advance(1);
    QCOMPARE(EngineHarness::readToClose(*client), QByteArray());
    QVERIFY(harness.logged(disconnected(harness, 1, "No complete request within 60 seconds")));
    QCOMPARE(harness.server.ActiveClients, qint16(0));
}

// The bound counts from the connection: ten phones that each send a header
// line every 40 seconds hold every slot of the default limit for 60 seconds,
// no longer, and the next phone is served.
void ClientSlotsTest::piecesDoNotRestartTheBound()
{
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "x");
    std::vector<std::unique_ptr<QTcpSocket>> tricklers;
    for (int i = 0; i < 10; ++i) {
        tricklers.push_back(harness.connectRaw());
        EngineHarness::sendPiece(*tricklers.back(), "GET / HTTP/1.1\r\n");
    }
    QTRY_COMPARE_WITH_TIMEOUT(harness.server.ActiveClients, qint16(10), 5000);
    harness.env.clock.advance(40);
    for (const auto& client : tricklers)
        EngineHarness::sendPiece(*client, "Accept: */*\r\n");
    harness.env.clock.advance(19);
    QCOMPARE(harness.server.ActiveClients, qint16(10));
    harness.env.clock.advance(1);
    for (const auto& client : tricklers)
        QCOMPARE(EngineHarness::readToClose(*client), QByteArray());
    int dropped = 0;
    for (const QString& line : harness.lines)
        dropped += line.endsWith("disconnected: No complete request within 60 seconds") ? 1 : 0;
    QCOMPARE(dropped, 10);
    QCOMPARE(harness.server.ActiveClients, qint16(0));
    QCOMPARE(harness.get("/"), okHeaders("text/vnd.wap.wml", 1) + "x");
}

QTEST_GUILESS_MAIN(ClientSlotsTest)
#include "test_client_slots.moc"
