// The running headless program, asked by curl the way a WAP gateway asks:
// every route answers a well-formed deck that Kannel's WML compiler takes,
// with the texts the phone must show, and every form has its effect on the
// store or on the started program.

#include "deck_check.h"
#include "phone_routes.h"
#include "running_server.h"
#include "wml_compiler.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

// What Kannel asks with.
const QByteArray gatewayAccept = "*/*, text/vnd.wap.wml, text/vnd.wap.wmlscript";

struct CurlAnswer
{
    QString error;
    int status = 0;
    QByteArray headers;
    QByteArray body;
    QString bodyFile;
};

// The text content of a well-formed deck.
QString deckText(const QByteArray& deck)
{
    QXmlStreamReader xml(deck);
    QString text;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::Characters)
            text += xml.text();
    }
    return text;
}

} // namespace

class TestRunningServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void route_data();
    void route();
    void oneAnswerPerConnectionReachesAKeepAliveClient();
    void lettersBeyondAsciiArriveAsUtf8();

private:
    CurlAnswer fetch(const QByteArray& target, const QByteArray& postBody = {}, const QByteArray& accept = {});

    std::unique_ptr<RunningServer> m_server;
    int m_requests = 0;
};

void TestRunningServer::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty(),
             "curl is missing: install the Debian package curl");
    m_server = std::make_unique<RunningServer>();
    const QString failure = m_server->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestRunningServer::cleanupTestCase()
{
    if (!m_server)
        return;
    const QStringList pageFiles = QDir(m_server->path(QStringLiteral("site"))).entryList({QStringLiteral("*.tmp")});
    const QString failure = m_server->stop();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(pageFiles.isEmpty(), qPrintable(pageFiles.join(QLatin1Char(' '))));
}

CurlAnswer TestRunningServer::fetch(const QByteArray& target, const QByteArray& postBody, const QByteArray& accept)
{
    const int request = ++m_requests;
    CurlAnswer answer;
    answer.bodyFile = m_server->path(QStringLiteral("curl-%1.wml").arg(request));
    const QString headerFile = m_server->path(QStringLiteral("curl-%1.headers").arg(request));
    QStringList arguments{
        "--noproxy",     "*",
        "--silent",      "--show-error",
        "--max-time",    "60",
        "--header",      QString::fromLatin1("Accept: " + (accept.isEmpty() ? gatewayAccept : accept)),
        "--header",      "Connection: keep-alive",
        "--dump-header", headerFile,
        "--output",      answer.bodyFile,
        "--write-out",   "%{http_code}"};
    if (!postBody.isEmpty()) {
        const QString form = m_server->path(QStringLiteral("curl-%1.form").arg(request));
        QFile file(form);
        file.open(QIODevice::WriteOnly);
        file.write(postBody);
        arguments << QStringLiteral("--data-binary") << QLatin1Char('@') + form;
    }
    arguments << m_server->url(target);

    QProcess curl;
    curl.start(QStringLiteral("curl"), arguments);
    if (!curl.waitForFinished(90000) || curl.exitCode() != 0) {
        answer.error = QStringLiteral("curl failed: ") + QString::fromLocal8Bit(curl.readAllStandardError());
        return answer;
    }
    answer.status = curl.readAllStandardOutput().toInt();
    QFile headers(headerFile);
    QFile body(answer.bodyFile);
    if (headers.open(QIODevice::ReadOnly))
        answer.headers = headers.readAll();
    if (body.open(QIODevice::ReadOnly))
        answer.body = body.readAll();
    return answer;
}

void TestRunningServer::route_data()
{
    QTest::addColumn<PhoneRequest>("request");
    for (const PhoneRequest& request : phoneRequests(m_server->today))
        QTest::newRow(qPrintable(request.name)) << request;
}

void TestRunningServer::route()
{
    QFETCH(PhoneRequest, request);
    const RequestEffects effects(*m_server, request);
    const CurlAnswer answer = fetch(request.target, request.postBody, request.accept);
    QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
    QCOMPARE(answer.status, request.status);
    // Decks built for the request name their UTF-8; static decks and 404s do not.
    QVERIFY2(answer.headers.contains("\r\nContent-Type: text/vnd.wap.wml\r\n") ||
                 answer.headers.contains("\r\nContent-Type: text/vnd.wap.wml; charset=utf-8\r\n"),
             answer.headers.constData());
    QVERIFY2(answer.headers.contains("\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n"),
             answer.headers.constData());
    if (request.status == 200) {
        QVERIFY_WELL_FORMED_DECK(answer.body);
        const QString text = deckText(answer.body);
        const QStringList complaints = wmlCompilerErrors(answer.bodyFile);
        QVERIFY2(complaints.isEmpty(),
                 qPrintable(complaints.join(QLatin1Char('\n')) + QLatin1Char('\n') + QString::fromUtf8(answer.body)));
        const QStringList missing = missingTexts(text, request.shown);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(QStringLiteral(" | ")) +
                                               QStringLiteral("\nshown: ") + text));
    }
    const QString effect = effects.verify();
    QVERIFY2(effect.isEmpty(), qPrintable(effect));
}

// curl keeps the connection for the next request, as the gateway does; the
// server closes it after each answer, and every answer still arrives whole.
void TestRunningServer::oneAnswerPerConnectionReachesAKeepAliveClient()
{
    const QList<QByteArray> targets{"/",     "/oabt", "/otsk", "/ocon?caltp=*", "/ocal?caltp=D&dat=01/01",
                                    "/onot", "/oeml", "/acal", "/comd",         "/pop3"};
    QStringList arguments{"--noproxy",   "*",
                          "--silent",    "--show-error",
                          "--max-time",  "60",
                          "--header",    QString::fromLatin1("Accept: " + gatewayAccept),
                          "--header",    "Connection: keep-alive",
                          "--write-out", "%{http_code} %{size_download} %{size_header}\n"};
    for (const QByteArray& target : targets)
        arguments << QStringLiteral("--output") << QStringLiteral("/dev/null") << m_server->url(target);
    QProcess curl;
    curl.start(QStringLiteral("curl"), arguments);
    QVERIFY(curl.waitForFinished(90000));
    QCOMPARE(curl.exitCode(), 0);
    const QList<QByteArray> transfers = curl.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(transfers.size(), targets.size());
    for (int i = 0; i < transfers.size(); ++i) {
        const QList<QByteArray> sizes = transfers.at(i).split(' ');
        QVERIFY2(sizes.value(0) == "200" && sizes.value(1).toInt() > 0,
                 qPrintable(QString::fromLatin1(targets.at(i) + ": " + transfers.at(i))));
    }
}

void TestRunningServer::lettersBeyondAsciiArriveAsUtf8()
{
    const CurlAnswer answer = fetch("/ocon?contp=02");
    QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
    QVERIFY_WELL_FORMED_DECK(answer.body);
    QVERIFY2(answer.body.contains("Company: Caf\xc3\xa9 S\xc3\xbc"
                                  "d<br/>"),
             answer.body.constData());
}

QTEST_GUILESS_MAIN(TestRunningServer)
#include "test_running_server.moc"
