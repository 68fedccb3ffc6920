// Sending a file that does not fit into the socket buffers: a phone that stops
// reading makes the server pause on would-block and resume when it reads again.
#include "engine_harness.h"

#include "platform/file_table.h"
#include "platform/socket_component.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A phone with a small receive buffer that reads only when told to.
class SlowPhone
{
public:
    explicit SlowPhone(int port)
    {
        m_descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::fcntl(m_descriptor, F_SETFL, O_NONBLOCK);
    }
    ~SlowPhone() { ::close(m_descriptor); }
    bool connected() const { return m_connected; }

    void send(const QByteArray& data) const
    {
        QCOMPARE(::send(m_descriptor, data.constData(), size_t(data.size()), 0), ssize_t(data.size()));
    }

    // Reads at most a bite at a time, letting the server run in between,
    // until the server closes (at most 10 seconds).
    QByteArray readToClose(int bite) const
    {
        QByteArray received;
        QByteArray buffer(bite, Qt::Uninitialized);
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents();
            const ssize_t count = ::recv(m_descriptor, buffer.data(), size_t(bite), 0);
            if (count > 0)
                received.append(buffer.constData(), int(count));
            else if (count == 0 || errno != EAGAIN)
                return received;
        }
        qWarning("the server did not end the answer");
        return received;
    }

private:
    int m_descriptor = -1;
    bool m_connected = false;
};

QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(20261217);
    generator.fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
    return data;
}

const QString wouldBlockLine = QStringLiteral("WOULDBLOCK error occurred: Error #: 24035 on client 127.0.0.1 at BYTE ");

} // namespace

class FileSenderTest : public QObject
{
    Q_OBJECT
private slots:
    void pausedAnswerResumesWithEveryByteOnce_data();
    void pausedAnswerResumesWithEveryByteOnce();
    void phoneThatStopsReadingIsDroppedAfterTheBound();
};

void FileSenderTest::pausedAnswerResumesWithEveryByteOnce_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bite");
    QTest::newRow("4 MiB read at once") << 4 * 1024 * 1024 << 65536;
    QTest::newRow("4 MiB read in small bites") << 4 * 1024 * 1024 << 700;
}

// A second request sent while the answer is paused changes nothing.
void FileSenderTest::pausedAnswerResumesWithEveryByteOnce()
{
    QFETCH(int, size);
    QFETCH(int, bite);
    EngineHarness harness;
    const QByteArray content = randomBytes(size);
    harness.writeSiteFile("big.bin", content);
    SlowPhone phone(harness.port);
    QVERIFY(phone.connected());
    phone.send("GET /big.bin HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QVERIFY(QTest::qWaitFor([&] { return harness.loggedCount(wouldBlockLine) >= 1; }, 10000));
    phone.send("GET /other.wml HTTP/1.1\r\nAccept: */*\r\n\r\n");

    const QByteArray received = phone.readToClose(bite);
    const QByteArray expected = okHeaders("application/octet-stream", content.size()) + content;
    QCOMPARE(received.size(), expected.size());
    QCOMPARE(QCryptographicHash::hash(received, QCryptographicHash::Sha256),
             QCryptographicHash::hash(expected, QCryptographicHash::Sha256));
    QVERIFY(harness.waitForLog("Socket 1 (handle = " + QString::number(harness.server.socket(1).handle()) +
                               ") disconnected: Finished sending data"));
    QCOMPARE(harness.loggedCount("Client 1 requested"), 1);
    QCOMPARE(harness.loggedCount("Sending " + QString::number(size) + " bytes to client 1"), 1);
    QCOMPARE(FileTable::openCount(), 0);
    QCOMPARE(harness.server.ActiveClients, qint16(0));
}

void FileSenderTest::phoneThatStopsReadingIsDroppedAfterTheBound()
{
    EngineHarness harness;
    harness.writeSiteFile("big.bin", randomBytes(4 * 1024 * 1024));
    SlowPhone phone(harness.port);
    QVERIFY(phone.connected());
    phone.send("GET /big.bin HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QVERIFY(QTest::qWaitFor([&] { return harness.loggedCount(wouldBlockLine) >= 1; }, 10000));
    harness.env.clock.advance(59);
    QCOMPARE(harness.server.ActiveClients, qint16(1));
    harness.env.clock.advance(1);
    QVERIFY(harness.waitForLog("Socket 1 (handle = " + QString::number(harness.server.socket(1).handle()) +
                               ") disconnected: The phone took no data for 60 seconds"));
    QCOMPARE(FileTable::openCount(), 0);
    QCOMPARE(harness.server.ActiveClients, qint16(0));
}

QTEST_GUILESS_MAIN(FileSenderTest)
#include "test_file_sender.moc"
