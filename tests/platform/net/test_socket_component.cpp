#include "platform/net/socket_component.h"
#include "platform/net/socket_errors.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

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

// A descriptor connected to the port of 127.0.0.1, or -1.
int connectedSocket(int port)
{
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// A listener on 127.0.0.1 whose connections land in elements 1, 2 and 3 in
// the order they come, and the phones of the test connected to it one by one.
struct Array
{
    Array()
    {
        listener.setLocalAddress("127.0.0.1");
        listener.setLocalPort(freeLocalPort());
        QObject::connect(&listener, &SocketComponent::acceptRequest, &listener, [this](int, qintptr pending) {
            for (SocketComponent* element : elements) {
                if (!element->isConnected()) {
                    element->accept(pending);
                    return;
                }
            }
        });
    }
    // Connects the next phone and waits until its element has it.
    bool connectPhone()
    {
        if (!listener.isListening() && listener.listen() != 0)
            return false;
        const size_t next = connectedPhones();
        phones[next].connectToHost(QHostAddress::LocalHost, quint16(listener.localPort()));
        return phones[next].waitForConnected(2000) &&
               QTest::qWaitFor([&] { return elements[next]->isConnected(); }, 2000);
    }
    size_t connectedPhones() const
    {
        size_t count = 0;
        for (const QTcpSocket& phone : phones)
            count += phone.state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return count;
    }
    static void send(QTcpSocket& phone, const QByteArray& data)
    {
        phone.write(data);
        phone.flush();
    }

    SocketComponent listener{0};
    SocketComponent first{1};
    SocketComponent second{2};
    SocketComponent third{3};
    SocketComponent* elements[3] = {&first, &second, &third};
    QTcpSocket phones[3];
};

// A local event loop that a handler runs until another handler ends it (at most 5 seconds).
struct HandlerWait
{
    void run()
    {
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        m_loop = &loop;
        if (!m_ended)
            loop.exec();
        m_loop = nullptr;
    }
    void end()
    {
        m_ended = true;
        if (m_loop)
            m_loop->quit();
    }

private:
    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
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
    void eventHeldDuringAWaitIsDeliveredAfterIt();
    void passOfPendingEventsDeliversOnlyRoomToWrite();
    void peerClosingDuringAWaitIsNoticedAfterIt();
    void manyIdleConnectionsCostTheDispatcherNothing();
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

// The first phone's handler waits in a local loop: the second phone is served
// meanwhile, and the first phone's next data waits until the handler returns.
void SocketComponentTest::eventHeldDuringAWaitIsDeliveredAfterIt()
{
    Array array;
    QStringList order;
    QByteArray firstReceived;
    HandlerWait wait;
    connect(&array.first, &SocketComponent::readable, this, [&] {
        firstReceived += array.first.readAvailable();
        if (order.contains("first waits")) {
            order << "first again";
            return;
        }
        order << "first waits";
        Array::send(array.phones[0], "more");
        Array::send(array.phones[1], "hello");
        wait.run();
        order << "first returns";
    });
    connect(&array.second, &SocketComponent::readable, this, [&] {
        array.second.readAvailable();
        order << "second";
        wait.end();
    });
    QVERIFY(array.connectPhone());
    QVERIFY(array.connectPhone());
    Array::send(array.phones[0], "start");
    QTRY_VERIFY_WITH_TIMEOUT(order.contains("first again"), 5000);
    QCOMPARE(order, QStringList({"first waits", "second", "first returns", "first again"}));
    QCOMPARE(firstReceived, QByteArray("startmore"));
}

// A handler that lets pending events run itself is never entered by another
// handler: only room to write is delivered in that pass.
void SocketComponentTest::passOfPendingEventsDeliversOnlyRoomToWrite()
{
    Array array;
    QVERIFY(array.connectPhone());
    QVERIFY(array.connectPhone());
    QVERIFY(array.connectPhone());
    const QByteArray chunk(65536, 'x');
    qint64 taken = 0;
    for (int attempt = 0; attempt < 10000 && array.third.write(chunk) > 0; ++attempt)
        taken += chunk.size();
    QCOMPARE(array.third.lastError(), SocketErrors::wouldBlock);
    QStringList order;
    connect(&array.third, &SocketComponent::readyToWrite, this, [&] { order << "room"; });
    connect(&array.second, &SocketComponent::readable, this, [&] {
        array.second.readAvailable();
        order << "second";
    });
    connect(&array.first, &SocketComponent::readable, this, [&] {
        array.first.readAvailable();
        order << "first runs";
        Array::send(array.phones[1], "hello");
        qint64 drained = 0;
        for (int pass = 0; pass < 2000 && !order.contains("room"); ++pass) {
            if (drained < taken && array.phones[2].waitForReadyRead(5))
                drained += array.phones[2].readAll().size();
            QCoreApplication::processEvents();
        }
        order << "first returns";
    });
    Array::send(array.phones[0], "start");
    QTRY_VERIFY_WITH_TIMEOUT(order.contains("second"), 5000);
    QCOMPARE(order, QStringList({"first runs", "room", "first returns", "second"}));
}

void SocketComponentTest::peerClosingDuringAWaitIsNoticedAfterIt()
{
    Array array;
    QSignalSpy closed(&array.first, &SocketComponent::closedByPeer);
    int closedDuringWait = -1;
    bool secondServed = false;
    HandlerWait wait;
    connect(&array.second, &SocketComponent::readable, this, [&] {
        array.second.readAvailable();
        secondServed = true;
        wait.end();
    });
    connect(&array.first, &SocketComponent::readable, this, [&] {
        array.first.readAvailable();
        array.phones[0].disconnectFromHost();
        Array::send(array.phones[1], "after the close");
        wait.run();
        closedDuringWait = closed.count();
    });
    QVERIFY(array.connectPhone());
    QVERIFY(array.connectPhone());
    Array::send(array.phones[0], "request");
    QTRY_VERIFY_WITH_TIMEOUT(closedDuringWait >= 0, 5000);
    QVERIFY(secondServed);
    QCOMPARE(closedDuringWait, 0);
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 5000);
    QVERIFY(array.first.isConnected());
}

// Connections waiting for data register nothing with Qt's event
// dispatcher: one notifier serves them all, and a phone among them is served.
void SocketComponentTest::manyIdleConnectionsCostTheDispatcherNothing()
{
    SocketComponent listener(0);
    listener.setLocalAddress("127.0.0.1");
    listener.setLocalPort(freeLocalPort());
    std::vector<std::unique_ptr<SocketComponent>> elements;
    connect(&listener, &SocketComponent::acceptRequest, this, [&](int, qintptr pending) {
        elements.push_back(std::make_unique<SocketComponent>(int(elements.size()) + 1));
        elements.back()->accept(pending);
    });
    QCOMPARE(listener.listen(), 0);
    std::vector<int> idle;
    for (int i = 0; i < 300; ++i)
        idle.push_back(connectedSocket(listener.localPort()));
    QTRY_COMPARE_WITH_TIMEOUT(int(elements.size()), 300, 5000);
    for (const auto& element : elements)
        QCOMPARE(element->findChildren<QSocketNotifier*>().size(), 0);
    QByteArray received;
    connect(elements[150].get(), &SocketComponent::readable, this, [&] { received += elements[150]->readAvailable(); });
    QCOMPARE(::send(idle[150], "ping", 4, 0), ssize_t(4));
    QTRY_COMPARE_WITH_TIMEOUT(received, QByteArray("ping"), 5000);
    for (const int descriptor : idle)
        ::close(descriptor);
}

QTEST_GUILESS_MAIN(SocketComponentTest)
#include "test_socket_component.moc"
