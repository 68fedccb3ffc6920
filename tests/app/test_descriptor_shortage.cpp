// The headless program under a low descriptor limit (prlimit): forty phones
// at once exhaust its descriptors. The listener rests instead of retrying at
// once, says so once, a phone already connected is served, and new phones
// are served again once descriptors are free.
#include "headless_program.h"

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const QByteArray shortage = "Too many open files: new connections wait until descriptors are free";
const QByteArray recovered = "Descriptors are free again: new connections are accepted";

QByteArray fileText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The processor time a process has used so far, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// The descriptors a process holds open (a socket's entry links to no file, which QDir leaves out).
int openDescriptors(qint64 pid)
{
    std::error_code error;
    const std::filesystem::directory_iterator entries("/proc/" + std::to_string(pid) + "/fd", error);
    return error ? -1 : int(std::distance(begin(entries), end(entries)));
}

} // namespace

class DescriptorShortageTest : public QObject
{
    Q_OBJECT
private slots:
    void listenerRestsUntilDescriptorsAreFree();
};

void DescriptorShortageTest::listenerRestsUntilDescriptorsAreFree()
{
    HeadlessProgram program;
    const QString output = program.env.path(QStringLiteral("output.txt"));
    program.process.setStandardOutputFile(output);
    QVERIFY(program.start(QStringLiteral("prlimit"), {QStringLiteral("--nofile=30:30"), QStringLiteral("--")}));

    // The early phone is taken once the program holds one descriptor more.
    // The start's probe connection may not be dropped yet: the count is taken
    // once it holds still for a tenth of a second.
    int idle = openDescriptors(program.process.processId());
    for (int look = 0; look < 50; ++look) {
        QTest::qWait(100);
        const int now = openDescriptors(program.process.processId());
        if (now == idle)
            break;
        idle = now;
    }
    QTcpSocket early;
    early.connectToHost(QHostAddress::LocalHost, quint16(program.port));
    QVERIFY(early.waitForConnected(5000));
    QVERIFY(QTest::qWaitFor([&] { return openDescriptors(program.process.processId()) > idle; }, 5000));
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (int i = 0; i < 40; ++i) {
        crowd.push_back(std::make_unique<QTcpSocket>());
        crowd.back()->connectToHost(QHostAddress::LocalHost, quint16(program.port));
        QVERIFY(crowd.back()->waitForConnected(5000));
    }
    QVERIFY(QTest::qWaitFor([&] { return fileText(output).contains(shortage); }, 10000));

    // Resting, not retrying at once: over half a second it uses next to no processor time.
    const qint64 before = cpuTicks(program.process.processId());
    QTest::qWait(500);
    const qint64 used = cpuTicks(program.process.processId()) - before;
    QVERIFY2(used < 20, qPrintable(QString::number(used)));

    early.write("GET / HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\n\r\n");
    QByteArray answer;
    QVERIFY(QTest::qWaitFor(
        [&] {
            answer += early.readAll();
            return early.state() == QAbstractSocket::UnconnectedState;
        },
        10000));
    QCOMPARE(answer + early.readAll(), HeadlessProgram::deckAnswer());

    crowd.clear();
    QVERIFY(QTest::qWaitFor([&] { return fileText(output).contains(recovered); }, 10000));
    QCOMPARE(program.askForDeck(), HeadlessProgram::deckAnswer());
    QVERIFY(program.terminate());
    QCOMPARE(fileText(output).count(shortage), 1);
}

QTEST_GUILESS_MAIN(DescriptorShortageTest)
#include "test_descriptor_shortage.moc"
