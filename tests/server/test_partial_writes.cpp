// A socket layer that takes only part of each write: the answer still reaches
// the phone with every byte exactly once. The program's send() is replaced in
// this test so that the server's connections take at most a few bytes a call.
#include "engine_harness.h"

#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int cappedPort = 0;
size_t capBytes = 0;

int localPort(int descriptor)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET)
        return 0;
    return ntohs(address.sin_port);
}

} // namespace

// Connections whose local port is the server's take at most capBytes per call.
extern "C" ssize_t send(int descriptor, const void* data, size_t length, int flags)
{
    if (cappedPort != 0 && localPort(descriptor) == cappedPort)
        length = std::min(length, capBytes);
    return ssize_t(::syscall(SYS_sendto, descriptor, data, length, flags, nullptr, 0));
}

class PartialWritesTest : public QObject
{
    Q_OBJECT
private slots:
    void everyByteOnce_data();
    void everyByteOnce();
};

void PartialWritesTest::everyByteOnce_data()
{
    QTest::addColumn<int>("cap");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::newRow("inside the header block") << 7 << "/deck.wml" << 3000;
    QTest::newRow("across header and chunk") << 100 << "/deck.wml" << 3000;
    QTest::newRow("one byte a call") << 1 << "/deck.wml" << 2100;
    QTest::newRow("404 header block") << 5 << "/missing.wml" << 0;
}

void PartialWritesTest::everyByteOnce()
{
    QFETCH(int, cap);
    QFETCH(QString, path);
    QFETCH(int, size);
    EngineHarness harness;
    QByteArray content(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        content[i] = char(i * 7 + i / 256);
    harness.writeSiteFile("deck.wml", content);
    cappedPort = harness.port;
    capBytes = size_t(cap);
    const QByteArray answer = harness.get(path);
    cappedPort = 0;
    QCOMPARE(answer, size > 0 ? okHeaders("text/vnd.wap.wml", size) + content : notFoundHeaders());
    QCOMPARE(harness.loggedCount("WOULDBLOCK"), 0);
}

QTEST_GUILESS_MAIN(PartialWritesTest)
#include "test_partial_writes.moc"
