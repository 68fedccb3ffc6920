// Client slots against the real listening server: taken, reused and grown,
// the client limit, drops by the peer, the bounds on connections still
// sending their request, and the peers that may connect.
#include "engine_harness.h"
#include "slow_phone.h"

#include "platform/net/socket_component.h"

namespace {

QString disconnected(EngineHarness& harness, int index, const QString& reason)
{
    return "Socket " + QString::number(index) +
           " (handle = " + QString::number(harness.server.connections().socket(index).handle()) +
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
    void incompleteRequestsOfOneAddressMakeRoom();
    void peersOutsideTheAllowedListAreRefused();
    void invalidAllowedPeersAreLogged();
};

void ClientSlotsTest::connectionsOneAfterAnotherUseElementOne()
{
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "x");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(harness.get("/"), okHeaders("text/vnd.wap.wml", 1) + "x");
    QCOMPARE(harness.loggedCount("127.0.0.1 Connected on Index 1, Active Clients: 1"), 3);
    QCOMPARE(harness.server.connections().LastSocketIndex(), qint16(1));
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(0));
}

void ClientSlotsTest::simultaneousConnectionsGrowTheTable()
{
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "x");
    std::unique_ptr<QTcpSocket> first = harness.connectRaw();
    QVERIFY(harness.waitForTaken(1));
    std::unique_ptr<QTcpSocket> second = harness.connectRaw();
    QVERIFY(harness.waitForTaken(2));
    // Still sending their requests: held apart, not yet counted.
    QCOMPARE(harness.server.connections().incompleteRequests(), 2);
    QCOMPARE(harness.server.controls().caption, QString("Quillmoor Wap Server 1.7 [0 Clients]"));
    for (QTcpSocket* client : {first.get(), second.get()}) {
        client->write("GET / HTTP/1.1\r\nAccept: */*\r\n\r\n");
        QCOMPARE(EngineHarness::readToClose(*client), okHeaders("text/vnd.wap.wml", 1) + "x");
    }
    QCOMPARE(harness.get("/"), okHeaders("text/vnd.wap.wml", 1) + "x");
    QCOMPARE(harness.loggedCount("127.0.0.1 Connected on Index 1"), 2);
    QCOMPARE(harness.server.connections().LastSocketIndex(), qint16(2));
    QCOMPARE(harness.server.connections().ClientSlots().size(), size_t(3));
    QTRY_COMPARE_WITH_TIMEOUT(harness.server.connections().ActiveClients(), qint16(0), 5000);
}

// A connection counts against the limit once its request is complete: with
// the limit of 2 taken by two answers that wait for their phones, a third
// phone's complete request is refused, while a connection still sending its
// request is not.
void ClientSlotsTest::clientLimitRefuses()
{
    EngineHarness harness({}, 2);
    harness.writeSiteFile("index.wml", "x");
    harness.writeSiteFile("big.bin", QByteArray(16 * 1024 * 1024, 'b'));
    SlowPhone first(harness.port);
    SlowPhone second(harness.port);
    first.send("GET /big.bin HTTP/1.1\r\nAccept: */*\r\n\r\n");
    second.send("GET /big.bin HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(harness.server.connections().ActiveClients(), qint16(2), 5000);
    std::unique_ptr<QTcpSocket> sending = harness.connectRaw();
    EngineHarness::sendPiece(*sending, "GET / HTTP/1.1\r\n");
    std::unique_ptr<QTcpSocket> third = harness.connectRaw();
    third->write("GET / HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QCOMPARE(EngineHarness::readToClose(*third), QByteArray());
    QVERIFY(harness.logged("Maximum number of clients exceeded, dropping #4"));
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(2));
    QCOMPARE(sending->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(harness.server.connections().incompleteRequests(), 1);
}

void ClientSlotsTest::peerClosingBeforeItsRequestIsDropped()
{
    EngineHarness harness;
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    QVERIFY(harness.waitForTaken(1));
    client->disconnectFromHost();
    QVERIFY(harness.waitForLog(disconnected(harness, 1, "Disconnect Event")));
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(0));
    QCOMPARE(harness.server.connections().incompleteRequests(), 0);
    QCOMPARE(harness.server.controls().caption, QString("Quillmoor Wap Server 1.7 [0 Clients]"));
}

void ClientSlotsTest::unfinishedRequestsAreDroppedAfterTheBound_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("unfinished GET") << QByteArray("GET /index.wml HTTP/1.1\r\nAccept: */*\r\n");
    QTest::newRow("stray CR LF alone") << QByteArray("\r\n");
    QTest::newRow("POST with chunks to come")
        << QByteArray("POST /acal HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n6\r\ncaltp=\r\n");
    QTest::newRow("POST without its body") << QByteArray("POST /acal HTTP/1.1\r\nContent-Length: 20\r\n\r\ncaltp=");
    QTest::newRow("POST without its empty line") << QByteArray("POST /acal HTTP/1.1\r\nHost: x\r\n");
}

// A connection that never hands over a request keeps its slot for 60 seconds
// on the program's clock, no longer, and never counts as a phone.
void ClientSlotsTest::unfinishedRequestsAreDroppedAfterTheBound()
{
    QFETCH(QByteArray, sent);
    EngineHarness harness;
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    QVERIFY(harness.waitForTaken(1));
    if (!sent.isEmpty())
        EngineHarness::sendPiece(*client, sent);
    harness.env.clock.advance(59);
    QTest::qWait(50);
    QCOMPARE(client->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(harness.loggedCount("Client 1 requested"), 0);
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(0));
    QCOMPARE(harness.server.connections().incompleteRequests(), 1);
    harness.env.clock.advance(1);
    QCOMPARE(EngineHarness::readToClose(*client), QByteArray());
    QVERIFY(harness.logged(disconnected(harness, 1, "No complete request within 60 seconds")));
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(0));
}

// The bound counts from the connection: ten phones that each send a header
// line every 40 seconds are dropped 60 seconds after they connected. They
// never count against the default limit of ten phones: another phone is
// served at once meanwhile.
void ClientSlotsTest::piecesDoNotRestartTheBound()
{
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "x");
    std::vector<std::unique_ptr<QTcpSocket>> tricklers;
    for (int i = 0; i < 10; ++i) {
        tricklers.push_back(harness.connectRaw());
        EngineHarness::sendPiece(*tricklers.back(), "GET / HTTP/1.1\r\n");
    }
    QTRY_COMPARE_WITH_TIMEOUT(harness.server.connections().incompleteRequests(), 10, 5000);
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(0));
    QCOMPARE(harness.get("/"), okHeaders("text/vnd.wap.wml", 1) + "x");
    harness.env.clock.advance(40);
    for (const auto& client : tricklers)
        EngineHarness::sendPiece(*client, "Accept: */*\r\n");
    harness.env.clock.advance(19);
    QCOMPARE(harness.server.connections().incompleteRequests(), 10);
    harness.env.clock.advance(1);
    for (const auto& client : tricklers)
        QCOMPARE(EngineHarness::readToClose(*client), QByteArray());
    int dropped = 0;
    for (const QString& line : harness.lines)
        dropped += line.endsWith("disconnected: No complete request within 60 seconds") ? 1 : 0;
    QCOMPARE(dropped, 10);
    QCOMPARE(harness.server.connections().incompleteRequests(), 0);
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(0));
}

// Slow connections from one address (an attack tool, a phone gone quiet)
// fill its share of incomplete requests; the next one from there makes the
// oldest give way, and a phone of another address is served at once.
void ClientSlotsTest::incompleteRequestsOfOneAddressMakeRoom()
{
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "x");
    const int share = PhoneConnections::maxIncompleteRequestsPerPeer;
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < share; ++i) {
        slow.push_back(harness.connectRaw());
        slow.back()->write("GET / HTTP/1.1\r\nAccept: */*\r\n");
    }
    QTRY_COMPARE_WITH_TIMEOUT(harness.server.connections().incompleteRequests(), share, 10000);
    const int oldestHandle = int(harness.server.connections().socket(1).handle());
    slow.push_back(harness.connectRaw());
    QCOMPARE(EngineHarness::readToClose(*slow.front()), QByteArray());
    QVERIFY(harness.logged("Socket 1 (handle = " + QString::number(oldestHandle) +
                           ") disconnected: Too many incomplete requests from 127.0.0.1"));
    QCOMPARE(harness.loggedCount("Socket "), 1);
    QCOMPARE(harness.server.connections().incompleteRequests(), share);

    std::unique_ptr<QTcpSocket> phone = harness.connectRaw("127.0.0.2");
    phone->write("GET / HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QCOMPARE(EngineHarness::readToClose(*phone), okHeaders("text/vnd.wap.wml", 1) + "x");
    QVERIFY(harness.logged("127.0.0.2 Connected on Index 1, Active Clients: 1"));
    QCOMPARE(harness.loggedCount("Socket "), 2);
    for (size_t i = 1; i < slow.size(); ++i)
        QCOMPARE(slow[i]->state(), QAbstractSocket::ConnectedState);
}

// A peer outside the list is closed at once, takes no element and is logged
// once an hour on the program's clock; a peer in the list is served.
void ClientSlotsTest::peersOutsideTheAllowedListAreRefused()
{
    EngineHarness harness("Allowed_Peers=10.0.0.0/8 127.0.0.2\r\n");
    harness.writeSiteFile("index.wml", "x");
    const QString refused = "Connection from 127.0.0.1 refused: not in Allowed_Peers";
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<QTcpSocket> stranger = harness.connectRaw();
        stranger->write("GET / HTTP/1.1\r\nAccept: */*\r\n\r\n");
        QCOMPARE(EngineHarness::readToClose(*stranger), QByteArray());
    }
    QCOMPARE(harness.loggedCount(refused), 1);
    QCOMPARE(harness.server.connections().LastSocketIndex(), qint16(0));
    harness.env.clock.advance(3599);
    QCOMPARE(EngineHarness::readToClose(*harness.connectRaw()), QByteArray());
    QCOMPARE(harness.loggedCount(refused), 1);
    harness.env.clock.advance(1);
    QCOMPARE(EngineHarness::readToClose(*harness.connectRaw()), QByteArray());
    QCOMPARE(harness.loggedCount(refused), 2);

    std::unique_ptr<QTcpSocket> phone = harness.connectRaw("127.0.0.2");
    phone->write("GET / HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QCOMPARE(EngineHarness::readToClose(*phone), okHeaders("text/vnd.wap.wml", 1) + "x");
    QCOMPARE(harness.loggedCount("Connection from 127.0.0.2"), 0);
}

// What of the list cannot be used is said when listening starts; a list of
// nothing usable lets no one in.
void ClientSlotsTest::invalidAllowedPeersAreLogged()
{
    EngineHarness harness("Allowed_Peers=office 10.0.0/8\r\n");
    QVERIFY(harness.logged("Allowed_Peers: office is no IPv4 address or network and is left out"));
    QVERIFY(harness.logged("Allowed_Peers: 10.0.0/8 is no IPv4 address or network and is left out"));
    QVERIFY(harness.logged("Allowed_Peers names no valid address: every connection is refused"));
    QCOMPARE(EngineHarness::readToClose(*harness.connectRaw()), QByteArray());
    QVERIFY(harness.logged("Connection from 127.0.0.1 refused: not in Allowed_Peers"));
}

QTEST_GUILESS_MAIN(ClientSlotsTest)
#include "test_client_slots.moc"
