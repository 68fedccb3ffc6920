// The headless program's log on standard output: written in batches that
// reach the output while the program runs and before it ends, and an output
// whose reader has gone never ends the server.
#include "headless_program.h"

namespace {

const QByteArray finished = "disconnected: Finished sending data";

QByteArray fileText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class HeadlessOutputTest : public QObject
{
    Q_OBJECT
private slots:
    void closedPipeNeverEndsTheServer_data();
    void closedPipeNeverEndsTheServer();
    void linesReachTheOutputWhileServing();
    void linesReachTheOutputBeforeTheEnd();
};

void HeadlessOutputTest::closedPipeNeverEndsTheServer_data()
{
    QTest::addColumn<bool>("withErrors");
    QTest::newRow("standard output") << false;
    QTest::newRow("standard output and error") << true;
}

// `quillmoor_wap --headless ... | head -n 1`: once head has its line and
// has gone, the phones are still served and the program ends normally.
void HeadlessOutputTest::closedPipeNeverEndsTheServer()
{
    QFETCH(bool, withErrors);
    HeadlessProgram program;
    ChildProcess head;
    program.process.setProcessChannelMode(withErrors ? QProcess::MergedChannels : QProcess::SeparateChannels);
    program.process.setStandardOutputProcess(&head);
    head.start(QStringLiteral("head"), {QStringLiteral("-n"), QStringLiteral("1")});
    QVERIFY(program.start());
    QCOMPARE(program.askForDeck(), HeadlessProgram::deckAnswer());
    QVERIFY(QTest::qWaitFor([&] { return head.state() == QProcess::NotRunning; }, 10000));
    QCOMPARE(head.readAllStandardOutput().count('\n'), 1);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(program.askForDeck(), HeadlessProgram::deckAnswer());
    QCOMPARE(program.process.state(), QProcess::Running);
    QVERIFY(program.terminate());
}

void HeadlessOutputTest::linesReachTheOutputWhileServing()
{
    HeadlessProgram program;
    const QString output = program.env.path(QStringLiteral("output.txt"));
    program.process.setStandardOutputFile(output);
    QVERIFY(program.start());
    QCOMPARE(program.askForDeck(), HeadlessProgram::deckAnswer());
    QVERIFY(QTest::qWaitFor([&] { return fileText(output).contains(finished); }, 5000));
    QVERIFY(program.terminate());
}

// Lines logged just before SIGTERM are all written before the program ends.
void HeadlessOutputTest::linesReachTheOutputBeforeTheEnd()
{
    HeadlessProgram program;
    const QString output = program.env.path(QStringLiteral("output.txt"));
    program.process.setStandardOutputFile(output);
    QVERIFY(program.start());
    for (int i = 0; i < 5; ++i)
        QCOMPARE(program.askForDeck(), HeadlessProgram::deckAnswer());
    QVERIFY(program.terminate());
    const QByteArray text = fileText(output);
    QCOMPARE(text.count(finished), 5);
    QCOMPARE(text.count("Client 1 requested /index.wml"), 5);
    QVERIFY(text.endsWith('\n'));
}

QTEST_GUILESS_MAIN(HeadlessOutputTest)
#include "test_headless_output.moc"
