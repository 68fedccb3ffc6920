// Sending a file that does not fit into the socket buffers: a phone that stops
// reading makes the server pause on would-block and resume when it reads again.
#include "engine_harness.h"
#include "slow_phone.h"

#include "platform/net/socket_component.h"
#include "platform/system/file_table.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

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
    void phoneTakingTheAnswerSlowlyIsBoundInTotal();
    void fileShortenedWhileSendingEndsTheAnswer();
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
    QVERIFY(
        harness.waitForLog("Socket 1 (handle = " + QString::number(harness.server.connections().socket(1).handle()) +
                           ") disconnected: Finished sending data"));
    QCOMPARE(harness.loggedCount("Client 1 requested"), 1);
    QCOMPARE(harness.loggedCount("Sending " + QString::number(size) + " bytes to client 1"), 1);
    QCOMPARE(FileTable::openCount(), 0);
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(0));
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
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(1));
    harness.env.clock.advance(1);
    QVERIFY(
        harness.waitForLog("Socket 1 (handle = " + QString::number(harness.server.connections().socket(1).handle()) +
                           ") disconnected: The phone took no data for 60 seconds"));
    QCOMPARE(FileTable::openCount(), 0);
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(0));
}

// A phone on a narrow link that takes a little of the answer before each idle
// bound runs out: the whole answer is bounded by its size, and the phone is
// dropped long before it has the file.
void FileSenderTest::phoneTakingTheAnswerSlowlyIsBoundInTotal()
{
    EngineHarness harness;
    const int size = 256 * 1024;
    harness.writeSiteFile("big.bin", randomBytes(size));
    SlowPhone phone(harness.port, 1);
    QVERIFY(phone.connected());
    QVERIFY(harness.waitForTaken(1));
    // The server's side of a narrow link holds little of the answer at a time.
    const int narrow = 4096;
    QCOMPARE(::setsockopt(int(harness.server.connections().socket(1).handle()), SOL_SOCKET, SO_SNDBUF, &narrow,
                          sizeof narrow),
             0);
    phone.send("GET /big.bin HTTP/1.1\r\nAccept: */*\r\n\r\n");
    const qint64 bound = PhoneConnections::idleSeconds + size / PhoneConnections::answerBytesPerSecond;
    const QString dropped = "Socket 1 (handle = " + QString::number(harness.server.connections().socket(1).handle()) +
                            ") disconnected: The phone did not take the answer within " + QString::number(bound) +
                            " seconds";
    QByteArray received;
    qint64 waited = 0;
    for (int round = 0; round < 200 && !harness.logged(dropped); ++round) {
        const int pauses = harness.loggedCount(wouldBlockLine);
        QVERIFY(phone.readUntil([&] { return harness.loggedCount(wouldBlockLine) > pauses; }, received));
        QVERIFY2(waited < bound, qPrintable(QString::number(waited)));
        harness.env.clock.advance(55);
        waited += 55;
    }
    QVERIFY(harness.logged(dropped));
    QVERIFY(waited >= bound);
    QVERIFY(received.size() < size);
    QCOMPARE(harness.loggedCount("The phone took no data"), 0);
    QCOMPARE(FileTable::openCount(), 0);
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(0));
}

// The file loses its end while the answer waits for the phone: the answer
// ends there with the read error, logged with one colon before its number.
void FileSenderTest::fileShortenedWhileSendingEndsTheAnswer()
{
    EngineHarness harness;
    harness.writeSiteFile("big.bin", randomBytes(4 * 1024 * 1024));
    SlowPhone phone(harness.port);
    QVERIFY(phone.connected());
    phone.send("GET /big.bin HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QVERIFY(QTest::qWaitFor([&] { return harness.loggedCount(wouldBlockLine) >= 1; }, 10000));
    QVERIFY(QFile::resize(harness.sitePath("big.bin"), 1024));
    const QByteArray received = phone.readToClose(65536);
    QVERIFY(received.size() < 4 * 1024 * 1024);
    const QString reason = "disconnected: File error occurred during reading of file: " + QString::number(EIO) +
                           " on client 127.0.0.1 at BYTE ";
    QVERIFY(QTest::qWaitFor(
        [&] {
            return std::any_of(harness.lines.begin(), harness.lines.end(),
                               [&](const QString& line) { return line.contains(reason); });
        },
        5000));
    QCOMPARE(FileTable::openCount(), 0);
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(0));
}

QTEST_GUILESS_MAIN(FileSenderTest)
#include "test_file_sender.moc"
