#include "platform/socket_component.h"
#include "platform/socket_errors.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// A listener on 127.0.0.1 whose accepted connection lands in element 1.
struct Pair
{
    Pair()
    {
        listener.setLocalAddress("127.0.0.1");
        listener.setLocalPort(freeLocalPort());
        QObject::connect(&listener, &SocketComponent::acceptRequest, &element,
                         [this](int, qintptr pending) { element.accept(pending); });
    }
    bool open()
    {
        if (listener.listen() != 0)
            return false;
        peer.connectToHost(QHostAddress::LocalHost, quint16(listener.localPort()));
        return peer.waitForConnected(2000);
    }
    SocketComponent listener{0};
    SocketComponent element{1};
    QTcpSocket peer;
};

} // namespace

class SocketComponentTest : public QObject
{
    Q_OBJECT
private slots:
    void errorNumbersAreWindowsSocketsPlus14000_data();
    void errorNumbersAreWindowsSocketsPlus14000();
    void acceptConnectReadAndPeerClose();
    void readableIsHeldWhileItsHandlerLetsEventsRun();
    void wouldBlockThenReadyToWrite();
    void clientConnectRefusedAndSucceeds();
};

void SocketComponentTest::errorNumbersAreWindowsSocketsPlus14000_data()
{
    QTest::addColumn<int>("posix");
    QTest::addColumn<int>("number");
    QTest::newRow("would block") << EAGAIN << 24035;
    QTest::newRow("in progress") << EINPROGRESS << 24036;
    QTest::newRow("address in use") << EADDRINUSE << 24048;
    QTest::newRow("address not available") << EADDRNOTAVAIL << 24049;
    QTest::newRow("access") << EACCES << 24013;
    QTest::newRow("refused") << ECONNREFUSED << 24061;
    QTest::newRow("timed out") << ETIMEDOUT << 24060;
    QTest::newRow("reset") << ECONNRESET << 24054;
}

void SocketComponentTest::errorNumbersAreWindowsSocketsPlus14000()
{
    QFETCH(int, posix);
    QFETCH(int, number);
    QCOMPARE(SocketErrors::fromErrno(posix), number);
}

void SocketComponentTest::acceptConnectReadAndPeerClose()
{
    Pair pair;
    QSignalSpy connected(&pair.element, &SocketComponent::connected);
    QSignalSpy closed(&pair.element, &SocketComponent::closedByPeer);
    QByteArray received;
    connect(&pair.element, &SocketComponent::readable, this, [&] { received += pair.element.readAvailable(); });
    QVERIFY(pair.open());
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, 2000);
    QVERIFY(pair.element.isConnected());
    QCOMPARE(pair.element.peerAddress(), QString("127.0.0.1"));
    QVERIFY(pair.element.handle() > 0);

    pair.peer.write("GET / HTTP/1.1\r\n\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(received, QByteArray("GET / HTTP/1.1\r\n\r\n"), 2000);
    pair.peer.disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 2000);
    QCoreApplication::processEvents();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(pair.element.disconnect(), 0);
    QVERIFY(!pair.element.isConnected());
}

void SocketComponentTest::readableIsHeldWhileItsHandlerLetsEventsRun()
{
    Pair pair;
    int depth = 0;
    int deepest = 0;
    QByteArray received;
    connect(&pair.element, &SocketComponent::readable, this, [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        received += pair.element.readAvailable();
        pair.peer.write("more");
        pair.peer.flush();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        --depth;
    });
    QVERIFY(pair.open());
    pair.peer.write("first");
    QTRY_VERIFY_WITH_TIMEOUT(received.contains("more"), 3000);
    QCOMPARE(deepest, 1);
}

void SocketComponentTest::wouldBlockThenReadyToWrite()
{
    Pair pair;
    QSignalSpy connected(&pair.element, &SocketComponent::connected);
    QSignalSpy ready(&pair.element, &SocketComponent::readyToWrite);
    QVERIFY(pair.open());
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, 2000);
    const QByteArray chunk(65536, 'x');
    qint64 taken = 0;
    int attempts = 0;
    while (attempts++ < 10000) {
        const qint64 count = pair.element.write(chunk);
        if (count < 0)
            break;
        taken += count;
    }
    QCOMPARE(pair.element.lastError(), SocketErrors::wouldBlock);
    QCOMPARE(ready.count(), 0);
    qint64 drained = 0;
    for (int i = 0; i < 2000 && drained < taken; ++i) {
        pair.peer.waitForReadyRead(10);
        drained += pair.peer.readAll().size();
    }
    QCOMPARE(drained, taken);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 2000);
}

void SocketComponentTest::clientConnectRefusedAndSucceeds()
{
    SocketComponent client(0);
    QSignalSpy failed(&client, &SocketComponent::connectFailed);
    client.setRemoteHost("127.0.0.1");
    client.setRemotePort(QString::number(freeLocalPort()));
    QCOMPARE(client.connectToHost(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 2000);
    QCOMPARE(failed[0][1].toInt(), SocketErrors::connectionRefused);

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QSignalSpy connected(&client, &SocketComponent::connected);
    client.setRemotePort(QString::number(server.serverPort()));
    QCOMPARE(client.connectToHost(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, 2000);
    QVERIFY(client.isConnected());
    QCOMPARE(client.write("QUIT\r\n", 6), qint64(6));
}

QTEST_GUILESS_MAIN(SocketComponentTest)
#include "test_socket_component.moc"
