// Connections that one pass of the server ends are closed together, with the
// last bytes of their answers: a page built for a later phone of the same
// pass never keeps them waiting, whether it waits in an event loop of its own
// or works without one.
#include "engine_harness.h"

#include "page_builders_double.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A phone of blocking sockets: connected and its request sent while the
// server's event loop does not run, so that the server takes it in its next pass.
struct QueuedPhone
{
    QueuedPhone(int port, const QByteArray& request)
    {
        descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sent = ::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               ::send(descriptor, request.constData(), size_t(request.size()), 0) == ssize_t(request.size());
    }
    ~QueuedPhone() { ::close(descriptor); }
    // Whether the server's close has arrived, waiting at most that long without an event loop.
    bool closeArrived(int milliseconds) const
    {
        pollfd ready{descriptor, POLLRDHUP, 0};
        return ::poll(&ready, 1, milliseconds) == 1 && (ready.revents & POLLRDHUP);
    }
    QByteArray received() const
    {
        QByteArray all;
        char buffer[4096];
        for (ssize_t count; (count = ::recv(descriptor, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
            all.append(buffer, int(count));
        return all;
    }

    int descriptor = -1;
    bool sent = false;
};

// Builders that write nothing; the mailbox card and the mailbox handler run
// the test's step instead.
class SlowPages : public PageBuildersDouble
{
public:
    std::function<void()> step;

private:
    bool buildFor(const Route& route, Kind kind, RouteCall&) override
    {
        if (qstrcmp(route.name, "pop3") == 0 && kind != Kind::Search)
            step();
        return false;
    }
};

QByteArray request(const QByteArray& path)
{
    return "GET " + path + " HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\n\r\n";
}

} // namespace

class BatchedClosesTest : public QObject
{
    Q_OBJECT
private slots:
    void slowPageDoesNotHoldBackTheAnsweredPhones_data();
    void slowPageDoesNotHoldBackTheAnsweredPhones();
};

void BatchedClosesTest::slowPageDoesNotHoldBackTheAnsweredPhones_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("eventLoop");
    QTest::newRow("a card that waits in an event loop") << QByteArray("/pop3") << true;
    QTest::newRow("a query that works without one") << QByteArray("/pop3?caltp=1") << false;
}

void BatchedClosesTest::slowPageDoesNotHoldBackTheAnsweredPhones()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, eventLoop);
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "deck");
    SlowPages pages;
    harness.server.dispatcher().setPageBuilders(&pages);
    QueuedPhone answered(harness.port, request("/index.wml"));
    QueuedPhone slow(harness.port, request(path));
    QVERIFY(answered.sent && slow.sent);
    bool closedDuringThePage = false;
    pages.step = [&] {
        if (!eventLoop) {
            closedDuringThePage = answered.closeArrived(3000);
            return;
        }
        QEventLoop wait;
        QSocketNotifier readable(answered.descriptor, QSocketNotifier::Read);
        connect(&readable, &QSocketNotifier::activated, &wait, [&] {
            closedDuringThePage = answered.closeArrived(0);
            if (closedDuringThePage)
                wait.quit();
        });
        QTimer::singleShot(3000, &wait, &QEventLoop::quit);
        wait.exec();
    };
    QVERIFY(QTest::qWaitFor([&] { return slow.closeArrived(0); }, 10000));
    QVERIFY(closedDuringThePage);
    QCOMPARE(answered.received(), okHeaders("text/vnd.wap.wml", 4) + "deck");
    // Both were taken in one pass, the answered phone first.
    QCOMPARE(harness.loggedCount("Client 1 requested "), 2);
    QVERIFY(harness.lines.indexOf("Client 1 requested /index.wml") <
            harness.lines.indexOf(QRegularExpression("Client 1 requested /pop3.*")));
}

QTEST_GUILESS_MAIN(BatchedClosesTest)
#include "test_batched_closes.moc"
