// The clients people use against the running program: curl (also as the
// client of a proxy), wget and Python's http.client, each fetching more than
// once on what it takes for one connection.
#include "headless_program.h"

#include <QProcess>

namespace {

// A client's standard output once it ends (at most 20 seconds), or a reason.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess client;
    client.start(program, arguments);
    if (!client.waitForStarted(5000))
        return program.toUtf8() + " could not be started";
    if (!client.waitForFinished(20000)) {
        client.kill();
        client.waitForFinished(5000);
        return program.toUtf8() + " did not end";
    }
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        return program.toUtf8() + " failed: " + client.readAllStandardError();
    return client.readAllStandardOutput();
}

} // namespace

class HttpClientsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void curl();
    void curlThroughTheProgramAsProxy();
    void curlWithTooMuchText_data();
    void curlWithTooMuchText();
    void wget();
    void pythonHttpClient();

private:
    QString url(const QString& path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:") + QString::number(m_program.port) + path;
    }
    // The program's log on standard output so far contains the line.
    bool logs(const QByteArray& line)
    {
        return QTest::qWaitFor(
            [&] {
                m_output += m_program.process.readAllStandardOutput();
                return m_output.contains(line);
            },
            5000);
    }

    HeadlessProgram m_program;
    QByteArray m_output;
};

void HttpClientsTest::initTestCase()
{
    QVERIFY(m_program.start());
}

// Two addresses in one call: curl reuses a connection unless it is told it closes.
void HttpClientsTest::curl()
{
    const QByteArray deck = HeadlessProgram::deck;
    QCOMPARE(run("curl", {"--silent", "--show-error", "-H", "Accept: text/vnd.wap.wml", url(), url("/index.wml")}),
             deck + deck);
    QCOMPARE(run("curl", {"--silent", "--show-error", "--head", "-H", "accept: text/vnd.wap.wml", url()}),
             HeadlessProgram::deckAnswer().left(HeadlessProgram::deckAnswer().size() - deck.size()));
}

// A phone set to use the PC as its proxy names the whole address; no name is looked up.
void HttpClientsTest::curlThroughTheProgramAsProxy()
{
    QCOMPARE(run("curl", {"--silent", "--show-error", "--proxy", url(), "-H", "Accept: text/vnd.wap.wml",
                          "http://wap.example/index.wml"}),
             HeadlessProgram::deck);
    QVERIFY(logs("Client 1 requested /index.wml"));
}

void HttpClientsTest::curlWithTooMuchText_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("formSize");
    QTest::addColumn<QByteArray>("status");
    const QByteArray tooLarge = "HTTP/1.1 413 Content Too Large\r\n";
    QTest::newRow("a 100 kB title in a form") << QStringList{"/atsk"} << 100000 << tooLarge;
    // Told not to ask leave first, curl sends all of it before it reads the answer.
    QTest::newRow("8 MB sent without asking") << QStringList{"-H", "Expect:", "/atsk"} << (8 << 20) << tooLarge;
    QTest::newRow("a 100 kB title in the address") << QStringList{"/atsk?caltp=" + QString(100000, QLatin1Char('a'))}
                                                   << 0 << QByteArray("HTTP/1.1 414 URI Too Long\r\n");
}

// The phone learns why, however much of its text is still on the way.
void HttpClientsTest::curlWithTooMuchText()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, formSize);
    QFETCH(QByteArray, status);
    arguments.last() = url(arguments.last());
    if (formSize > 0) {
        const QString form = m_program.env.path(QStringLiteral("form.txt"));
        QFile file(form);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("caltp=" + QByteArray(formSize - 6, 'a'));
        file.close();
        arguments.prepend("@" + form);
        arguments.prepend("--data-binary");
    }
    const QByteArray answer =
        run("curl", QStringList{"--silent", "--show-error", "--include", "-H", "Accept: text/vnd.wap.wml"} + arguments);
    QVERIFY2(answer.startsWith(status), answer.left(300).constData());
    QVERIFY(answer.contains("<card id=\"ninput\""));
}

void HttpClientsTest::wget()
{
    const QByteArray deck = HeadlessProgram::deck;
    QCOMPARE(run("wget", {"--quiet", "--tries=1", "--output-document=-", "--header=Accept: text/vnd.wap.wml", url(),
                          url("/index.wml")}),
             deck + deck);
}

void HttpClientsTest::pythonHttpClient()
{
    const QString script = qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/tests/app/http_clients.py");
    const QByteArray length = QByteArray::number(HeadlessProgram::deck.size());
    QCOMPARE(run("python3", {script, QString::number(m_program.port)}), "GET 200 close " + length + "\nGET 200 close " +
                                                                            length + "\nHEAD 200 " + length +
                                                                            " 0\nPOST 200 " + length + "\n");
    QVERIFY(logs("Client 1 Post parameters: caltp=py"));
}

QTEST_GUILESS_MAIN(HttpClientsTest)
#include "test_http_clients.moc"
