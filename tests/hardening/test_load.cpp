// The program under load: the headless server with --max-clients 999 and a
// demo store answers a few thousand phones, 50 and then 200 at a time, each
// with one request (static decks, list cards, calendar views and pages that
// do not exist). Every answer equals the one a single phone gets, the log
// holds every request, the client table stays bounded, no descriptor or page
// file is left and the memory stays flat.
#include "load_driver.h"
#include "test_support.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

#include <csignal>

namespace {

const QList<QByteArray> mix = {
    "/index.wml",     "/ocon?caltp=",
    "/oeml",          "/otsk",
    "/onot",          "/ocal?caltp=D&dat=12/17",
    "/missing.wml",   "/ocal?caltp=W&dat=12/17",
    "/ocon?caltp=b",  "/ocal?caltp=M&dat=12/17",
    "/gone/away.wml",
};

QString binary(const QString& name)
{
    return qEnvironmentVariable("QUILLMOOR_BIN_DIR") + QLatin1Char('/') + name;
}

qint64 statusValue(qint64 pid, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

int descriptors(qint64 pid)
{
    return QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
}

} // namespace

class TestLoad : public QObject
{
    Q_OBJECT

private slots:
    void fewThousandPhones();
};

void TestLoad::fewThousandPhones()
{
    TestEnvironment env;
    const QString site = env.path(QStringLiteral("site/"));
    QVERIFY(QDir().mkpath(site));
    QVERIFY(QFile::copy(qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/site/index.wml"),
                        site + QStringLiteral("index.wml")));
    QProcess generator;
    generator.start(binary(QStringLiteral("quillmoor_demo_store")),
                    {env.path(QStringLiteral("pim")), "--contacts", "60", "--events", "80", "--recurring", "10",
                     "--tasks", "25", "--notes", "25", "--mails", "40"});
    QVERIFY(generator.waitForFinished(30000));
    QCOMPARE(generator.exitCode(), 0);
    const int port = freeLocalPort();
    QByteArray settings =
        "[Main]\r\nLocal_Port=" + QByteArray::number(port) + "\r\nWAP_Directory=" + site.toUtf8() + "\r\n[Store]\r\n";
    for (const char* folder : {"Contacts", "Calendar", "Tasks", "Notes", "Inbox"})
        settings += QByteArray(folder) + "=" + env.path(QStringLiteral("pim/")).toUtf8() +
                    QByteArray(folder).toLower() + "\r\n";
    env.writeSettings(settings);

    QProcess server;
    server.setProcessChannelMode(QProcess::SeparateChannels);
    server.start(binary(QStringLiteral("quillmoor_wap")),
                 {"--headless", "--settings", env.settingsFile(), "--address", "127.0.0.1", "--max-clients", "999"});
    QVERIFY(server.waitForStarted(5000));
    QVERIFY(QTest::qWaitFor([&] { return server.readAllStandardOutput().contains("Listening"); }, 5000) ||
            server.state() == QProcess::Running);
    const qint64 pid = server.processId();
    // A failed check still ends the server.
    const auto stop = qScopeGuard([&server] {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(5000);
        }
    });

    LoadDriver driver(quint16(port), mix);
    QVERIFY(QTest::qWaitFor([&] { return driver.learnAnswers(5000); }, 10000));
    for (const QByteArray& path : mix) {
        const QByteArray answer = driver.expected(path);
        const bool missing = path == "/missing.wml" || path == "/gone/away.wml";
        QVERIFY2(answer.startsWith(missing ? "HTTP/1.1 404 Not found\r\n" : "HTTP/1.1 200 OK\r\n"), path.constData());
    }
    const int learnt = mix.size();
    // A first round fills the store's caches and the allocator's pools.
    const LoadDriver::Result warmUp = driver.run(500, 100, 60000);
    QCOMPARE(warmUp.served, 500);
    const qint64 rssWarm = statusValue(pid, "VmRSS");
    const int fdsWarm = descriptors(pid);

    const LoadDriver::Result fifty = driver.run(1500, 50, 120000);
    const qint64 rssFifty = statusValue(pid, "VmRSS");
    const LoadDriver::Result twoHundred = driver.run(3000, 200, 120000);
    QTest::qWait(200);
    const qint64 rssEnd = statusValue(pid, "VmRSS");
    const int fdsEnd = descriptors(pid);
    qInfo("50 at a time: %d served in %lld ms; 200 at a time: %d served in %lld ms", fifty.served, fifty.elapsedMs,
          twoHundred.served, twoHundred.elapsedMs);
    qInfo("VmRSS %lld kB warm, %lld kB after 1500, %lld kB after 4500 more; descriptors %d then %d", rssWarm, rssFifty,
          rssEnd, fdsWarm, fdsEnd);
    for (const LoadDriver::Result& result : {fifty, twoHundred}) {
        QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
        QCOMPARE(result.failed + result.garbled + result.unfinished, 0);
    }
    QCOMPARE(fifty.served, 1500);
    QCOMPARE(twoHundred.served, 3000);
    QCOMPARE(fdsEnd, fdsWarm);
    QVERIFY(QDir(site).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
    // Flat: the second, larger round grows the process by less than 8 MB.
    QVERIFY2(rssEnd - rssFifty < 8 * 1024, qPrintable(QString::number(rssEnd - rssFifty)));

    ::kill(pid_t(pid), SIGTERM);
    QVERIFY(server.waitForFinished(10000));
    QCOMPARE(server.exitCode(), 0);
    const QString log = QString::fromUtf8(server.readAllStandardOutput());
    const int total = learnt + 500 + 1500 + 3000;
    QCOMPARE(log.count(QStringLiteral(" requested /")), total);
    QCOMPARE(log.count(QStringLiteral("disconnected: Finished sending data")), total);
    QCOMPARE(log.count(QStringLiteral("Active Clients < 0")), 0);
    // Connections take the lowest free element: the table never outgrows the phones at once.
    int highest = 0;
    static const QRegularExpression connected(QStringLiteral("Connected on Index (\\d+)"));
    for (auto match = connected.globalMatch(log); match.hasNext();)
        highest = qMax(highest, match.next().captured(1).toInt());
    QVERIFY2(highest <= 200, qPrintable(QString::number(highest)));
}

QTEST_GUILESS_MAIN(TestLoad)
#include "test_load.moc"
