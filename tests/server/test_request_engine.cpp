// A phone's requests against the real listening server: curl as the phone,
// raw sockets where a request must be split or malformed.
#include "deck_check.h"
#include "engine_harness.h"
#include "slow_phone.h"

#include "base/settings.h"
#include "platform/net/socket_component.h"

#include <unistd.h>

namespace {

const QByteArray notSupportedCard = "<?xml version=\"1.0\"?>\r\n"
                                    "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" "
                                    "\"http://www.wapforum.org/DTD/wml_1.1.xml\">\r\n"
                                    "<wml>\r\n"
                                    "<card id=\"ninput\" title=\"Not supported\" newcontext=\"true\">\r\n"
                                    "<do type=\"prev\" label=\"Back\">\r\n"
                                    "          <prev/>\r\n"
                                    "       </do>\r\n"
                                    " <p>That file type is not supported by your browser.<br/>\r\n"
                                    " </p></card></wml>\r\n";

QByteArray pattern(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char('a' + i % 26);
    return data;
}

QStringList acceptArguments(const QByteArray& accept)
{
    return {QStringLiteral("-H"), QStringLiteral("Accept: ") + QString::fromLatin1(accept)};
}

} // namespace

class RequestEngineTest : public QObject
{
    Q_OBJECT
private slots:
    void rootAnswersIndexWithItsLog();
    void staticAnswers_data();
    void staticAnswers();
    void noAcceptOnFreshSlotGetsCard();
    void notSupportedCardNeedsWritableDirectory();
    void notSupportedCardIsNotWrittenThroughLinks_data();
    void notSupportedCardIsNotWrittenThroughLinks();
    void clientShapes_data();
    void clientShapes();
    void refusedRequests_data();
    void refusedRequests();
    void refusedConnectionDrainsForTwoSecondsAtMost();
    void continueBeforeTheBody();
    void splitRequests_data();
    void splitRequests();
    void postBodyInLaterPiece();
    void postBodyIsItsContentLength_data();
    void postBodyIsItsContentLength();
    void postAcceptHeaderIsKept();
    void pinsAreMaskedInTheLog();
    void controlCharactersAreShownInTheLog_data();
    void controlCharactersAreShownInTheLog();
    void requestTextIsReadableInTheLog();
    void unsafePathsAreRefused_data();
    void unsafePathsAreRefused();
    void staticTmpFileIsServedAndKept();
    void ownFilesAreNeverAnswered_data();
    void ownFilesAreNeverAnswered();
    void displayedImageIsServed_data();
    void displayedImageIsServed();
};

void RequestEngineTest::rootAnswersIndexWithItsLog()
{
    EngineHarness harness;
    const QByteArray deck = "<?xml version=\"1.0\"?>\r\n<wml><card><p>Hi</p></card></wml>\r\n";
    harness.writeSiteFile("index.wml", deck);
    QCOMPARE(harness.get("/"), okHeaders("text/vnd.wap.wml", deck.size()) + deck);
    const int handle = int(harness.server.connections().socket(1).handle());
    const QStringList expected{
        "127.0.0.1 Connected on Index 1, Active Clients: 1",
        "Client 1 requested /index.wml",
        "Sending " + QString::number(deck.size()) + " bytes to client 1",
        "Socket 1 (handle = " + QString::number(handle) + ") disconnected: Finished sending data",
    };
    QTRY_COMPARE_WITH_TIMEOUT(harness.lines.mid(harness.lines.size() - 4), expected, 5000);
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(0));
}

void RequestEngineTest::staticAnswers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("accept");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray wml = "text/vnd.wap.wml";
    const QByteArray deck = pattern(1025);
    QTest::newRow("1025 bytes") << "deck.wml" << deck << "/deck.wml" << wml << okHeaders(wml, 1025) + deck;
    QTest::newRow("1 byte") << "one.wml" << QByteArray("x") << "/one.wml" << wml << okHeaders(wml, 1) + "x";
    QTest::newRow("empty file") << "empty.wml" << QByteArray() << "/empty.wml" << wml << okHeaders(wml, 0);
    const QByteArray large = pattern(40000);
    QTest::newRow("above 32767 bytes") << "large.wml" << large << "/large.wml" << wml << okHeaders(wml, 40000) + large;
    QTest::newRow("missing file") << QString() << QByteArray() << "/missing.wml" << wml << notFoundHeaders();
    QTest::newRow("query on a static file") << "index.wml" << QByteArray("x") << "/index.wml?a=1" << QByteArray("*/*")
                                            << notFoundHeaders("application/octet-stream");
    QTest::newRow("folder") << "sub/a.wml" << QByteArray("x") << "/sub" << QByteArray("*/*")
                            << notFoundHeaders("application/octet-stream");
    QTest::newRow("listed type") << "a.png" << QByteArray("PNG") << "/a.png"
                                 << QByteArray("text/vnd.wap.wml, image/png") << okHeaders("image/png", 3) + "PNG";
    QTest::newRow("unlisted type") << "a.png" << QByteArray("PNG") << "/a.png" << wml
                                   << okHeaders(wml, notSupportedCard.size()) + notSupportedCard;
    QTest::newRow("capital extension") << "b.JPG" << QByteArray("JPG") << "/b.JPG" << QByteArray("image/jpeg")
                                       << okHeaders(wml, notSupportedCard.size()) + notSupportedCard;
    QTest::newRow("exactly text/html") << "a.gif" << QByteArray("GIF") << "/a.gif" << QByteArray("text/html")
                                       << okHeaders("image/gif", 3) + "GIF";
    QTest::newRow("image wildcard") << "c.jpg" << QByteArray("JPG") << "/c.jpg"
                                    << QByteArray("text/vnd.wap.wml, image/*") << okHeaders("image/jpeg", 3) + "JPG";
    QTest::newRow("any type") << "d.bin" << QByteArray("BIN") << "/d.bin" << QByteArray("*/*")
                              << okHeaders("application/octet-stream", 3) + "BIN";
    QTest::newRow("no slash") << "index.wml" << QByteArray("x") << "index.wml" << wml << okHeaders(wml, 1) + "x";
    const QString cafe = QString::fromUtf8("caf\xC3\xA9.wml");
    QTest::newRow("escaped blank") << "sp ace.wml" << QByteArray("x") << "/sp%20ace.wml" << wml
                                   << okHeaders(wml, 1) + "x";
    QTest::newRow("escaped UTF-8") << cafe << QByteArray("x") << "/caf%C3%A9.wml" << wml << okHeaders(wml, 1) + "x";
    QTest::newRow("escaped Windows-1252") << cafe << QByteArray("x") << "/caf%e9.wml" << wml << okHeaders(wml, 1) + "x";
    QTest::newRow("raw UTF-8") << cafe << QByteArray("x") << QString::fromLatin1("/caf\xC3\xA9.wml") << wml
                               << okHeaders(wml, 1) + "x";
    QTest::newRow("escaped slash") << "sub/a.wml" << QByteArray("x") << "/sub%2Fa.wml" << wml
                                   << okHeaders(wml, 1) + "x";
    QTest::newRow("escaped extension") << "a.png" << QByteArray("PNG") << "/a%2Epng" << QByteArray("image/png")
                                       << okHeaders("image/png", 3) + "PNG";
}

void RequestEngineTest::staticAnswers()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, path);
    QFETCH(QByteArray, accept);
    QFETCH(QByteArray, answer);
    EngineHarness harness;
    if (!file.isEmpty()) {
        QDir().mkpath(QFileInfo(harness.sitePath(file)).absolutePath());
        harness.writeSiteFile(file, content);
    }
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    client->write("GET " + path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: " + accept + "\r\n\r\n");
    QCOMPARE(EngineHarness::readToClose(*client), answer);
    QVERIFY(
        harness.waitForLog("Socket 1 (handle = " + QString::number(harness.server.connections().socket(1).handle()) +
                           ") disconnected: Finished sending data"));
    if (answer.startsWith("HTTP/1.1 404") && file.isEmpty())
        QVERIFY(
            harness.logged("File Availability Error: No such file or directory  #: 2 on client 127.0.0.1 at BYTE 0"));
    if (!file.isEmpty())
        QVERIFY(QFile::exists(harness.sitePath(file)));
}

// A request without an Accept header accepts nothing, so even WML gets the
// card; every connection starts so, never with the previous phone's list.
void RequestEngineTest::noAcceptOnFreshSlotGetsCard()
{
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "x");
    QCOMPARE(harness.get("/index.wml", {"-H", "Accept:"}),
             okHeaders("text/vnd.wap.wml", notSupportedCard.size()) + notSupportedCard);
    QCOMPARE(harness.get("/index.wml", acceptArguments("text/vnd.wap.wml")), okHeaders("text/vnd.wap.wml", 1) + "x");
    QCOMPARE(harness.get("/index.wml", {"-H", "Accept:"}),
             okHeaders("text/vnd.wap.wml", notSupportedCard.size()) + notSupportedCard);
    QCOMPARE(harness.server.connections().LastSocketIndex(), qint16(1));
}

// The card cannot be written (a folder holds its name): the answer is 404.
void RequestEngineTest::notSupportedCardNeedsWritableDirectory()
{
    EngineHarness harness;
    harness.writeSiteFile("a.png", "PNG");
    QVERIFY(QDir().mkpath(harness.sitePath("nosupport.wml")));
    QCOMPARE(harness.get("/a.png", acceptArguments("text/vnd.wap.wml")), notFoundHeaders());
}

void RequestEngineTest::notSupportedCardIsNotWrittenThroughLinks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("logged");
    QTest::newRow("symbolic link") << "symbolic"
                                   << "The not-supported card is not written: nosupport.wml in the page directory is "
                                      "a symbolic link, which is not written through";
    QTest::newRow("hard link") << "hard"
                               << "The not-supported card is not written: nosupport.wml in the page directory has "
                                  "another name (a hard link), which is not written through";
}

// A link in the card's place never makes a request overwrite its target: the
// card is not written, the answer is 404, and the log says why.
void RequestEngineTest::notSupportedCardIsNotWrittenThroughLinks()
{
    QFETCH(QString, kind);
    QFETCH(QString, logged);
    EngineHarness harness;
    harness.writeSiteFile("a.png", "PNG");
    const QString notes = harness.env.path("notes.txt");
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("my notes");
    file.close();
    if (kind == "symbolic")
        QVERIFY(QFile::link(notes, harness.sitePath("nosupport.wml")));
    else
        QCOMPARE(::link(QFile::encodeName(notes).constData(),
                        QFile::encodeName(harness.sitePath("nosupport.wml")).constData()),
                 0);
    QCOMPARE(harness.get("/a.png", acceptArguments("text/vnd.wap.wml")), notFoundHeaders());
    QVERIFY(harness.logged(logged));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("my notes"));
    // A card of its own in that place is written over as before.
    QVERIFY(QFile::remove(harness.sitePath("nosupport.wml")));
    harness.writeSiteFile("nosupport.wml", "an old card");
    QCOMPARE(harness.get("/a.png", acceptArguments("text/vnd.wap.wml")),
             okHeaders("text/vnd.wap.wml", notSupportedCard.size()) + notSupportedCard);
    QFile card(harness.sitePath("nosupport.wml"));
    QVERIFY(card.open(QIODevice::ReadOnly));
    QCOMPARE(card.readAll(), notSupportedCard);
}

void RequestEngineTest::clientShapes_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("posted");
    const QByteArray deck = okHeaders("text/vnd.wap.wml", 4) + "deck";
    const QByteArray card = okHeaders("text/vnd.wap.wml", notSupportedCard.size()) + notSupportedCard;
    QTest::newRow("pipelined second request")
        << QByteArray("GET /index.wml HTTP/1.1\r\nAccept: */*\r\n\r\nGET /other.wml HTTP/1.1\r\n\r\n") << deck
        << QString();
    QTest::newRow("body behind a GET") << QByteArray("GET /index.wml HTTP/1.1\r\nAccept: */*\r\n\r\nhello") << deck
                                       << QString();
    QTest::newRow("bare LF") << QByteArray("GET /index.wml HTTP/1.1\nAccept: */*\n\n") << deck << QString();
    QTest::newRow("stray CR LF in front")
        << QByteArray("\r\nGET /index.wml HTTP/1.1\r\nAccept: */*\r\n\r\n") << deck << QString();
    QTest::newRow("absolute form of a proxy's client")
        << QByteArray("GET http://192.0.2.1:81/index.wml HTTP/1.1\r\nHost: 192.0.2.1:81\r\nAccept: */*\r\n\r\n") << deck
        << QString();
    QTest::newRow("absolute form of the root")
        << QByteArray("GET http://wap.example HTTP/1.1\r\nHost: wap.example\r\nAccept: */*\r\n\r\n") << deck
        << QString();
    QTest::newRow("accept in lower case")
        << QByteArray("GET / HTTP/1.1\r\naccept: text/vnd.wap.wml\r\n\r\n") << deck << QString();
    QTest::newRow("ACCEPT without a blank")
        << QByteArray("GET / HTTP/1.1\r\nACCEPT:text/vnd.wap.wml\r\n\r\n") << deck << QString();
    QTest::newRow("Accept over two lines")
        << QByteArray("GET / HTTP/1.1\r\nAccept: image/png\r\nHost: x\r\nAccept: text/vnd.wap.wml\r\n\r\n") << deck
        << QString();
    QTest::newRow("no Accept line") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n") << card << QString();
    QTest::newRow("POST, names in lower case")
        << QByteArray("POST /index.wml HTTP/1.1\r\naccept: text/vnd.wap.wml\r\ncontent-length: 7\r\n\r\ncaltp=x")
        << deck << "caltp=x";
    QTest::newRow("chunked POST") << QByteArray(
                                         "POST /index.wml HTTP/1.1\r\nAccept: */*\r\nTransfer-Encoding: chunked\r\n\r\n"
                                         "9\r\ncaltp=abc\r\n4\r\n&b=1\r\n0\r\n\r\n")
                                  << deck << "caltp=abc&b=1";
    QTest::newRow("HEAD") << QByteArray("HEAD /index.wml HTTP/1.1\r\nAccept: */*\r\n\r\n")
                          << okHeaders("text/vnd.wap.wml", 4) << QString();
    QTest::newRow("HEAD of a missing file")
        << QByteArray("HEAD /gone.wml HTTP/1.1\r\nAccept: */*\r\n\r\n") << notFoundHeaders() << QString();
    QTest::newRow("HEAD without Accept") << QByteArray("HEAD /index.wml HTTP/1.1\r\n\r\n")
                                         << okHeaders("text/vnd.wap.wml", notSupportedCard.size()) << QString();
}

// What real clients and proxies send, through the running engine.
void RequestEngineTest::clientShapes()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(QString, posted);
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "deck");
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    client->write(request);
    QCOMPARE(EngineHarness::readToClose(*client), answer);
    QCOMPARE(harness.loggedCount("Client 1 requested"), 1);
    if (!posted.isEmpty())
        QVERIFY(harness.logged("Client 1 Post parameters: " + posted));
    if (request.startsWith("HEAD"))
        QCOMPARE(harness.loggedCount("Sending"), 0);
}

void RequestEngineTest::refusedRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("reason");
    const QByteArray tls = QByteArray::fromHex("160301020001000001fc0303") + QByteArray(32, '\x5a');
    QTest::newRow("OPTIONS") << QByteArray("OPTIONS * HTTP/1.1\r\nHost: x\r\n\r\n") << QByteArray("501 Not Implemented")
                             << "501 Not Implemented: the method OPTIONS";
    QTest::newRow("PUT with a body") << QByteArray("PUT /index.wml HTTP/1.1\r\nContent-Length: 4\r\n\r\nnew!")
                                     << QByteArray("501 Not Implemented") << "501 Not Implemented: the method PUT";
    QTest::newRow("method in lower case") << QByteArray("get / HTTP/1.1\r\n\r\n") << QByteArray("501 Not Implemented")
                                          << "501 Not Implemented: the method get";
    QTest::newRow("a method cut short, then one")
        << QByteArray("GEGET /index.wml HTTP/1.1\r\n\r\n") << QByteArray("501 Not Implemented")
        << "501 Not Implemented: the method GEGET";
    QTest::newRow("TLS handshake on the plain port")
        << tls << QByteArray("400 Bad Request") << "400 Bad Request: the request is not HTTP";
    QTest::newRow("a line that is no request, then one")
        << QByteArray("XYZ\r\nGET / HTTP/1.1\r\n\r\n") << QByteArray("400 Bad Request")
        << "400 Bad Request: the request is not HTTP";
    QTest::newRow("no version") << QByteArray("GET /index.wml\r\n\r\n") << QByteArray("400 Bad Request")
                                << "400 Bad Request: the request is not HTTP";
    QTest::newRow("length not a number") << QByteArray("POST /atsk HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n")
                                         << QByteArray("400 Bad Request") << "400 Bad Request: the request is not HTTP";
    QTest::newRow("coding other than chunked")
        << QByteArray("POST /atsk HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n")
        << QByteArray("501 Not Implemented") << "501 Not Implemented: a transfer coding other than chunked";
    QTest::newRow("request line of 70000 bytes")
        << "GET /atsk?caltp=" + QByteArray(70000, 'a') + " HTTP/1.1\r\n\r\n"
        << QByteArray("414 URI Too Long") << "414 URI Too Long: the request line is longer than 64 KiB";
    QTest::newRow("head of 70000 bytes") << "GET / HTTP/1.1\r\nX-Pad: " + QByteArray(70000, 'a') + "\r\n\r\n"
                                         << QByteArray("413 Content Too Large")
                                         << "413 Content Too Large: the request is larger than 64 KiB";
    QTest::newRow("form of 100 kB") << "POST /atsk HTTP/1.1\r\nContent-Length: 100006\r\n\r\ncaltp=" +
                                           QByteArray(100000, 'a')
                                    << QByteArray("413 Content Too Large")
                                    << "413 Content Too Large: the request is larger than 64 KiB";
    QTest::newRow("HEAD beyond the limit")
        << "HEAD / HTTP/1.1\r\nX-Pad: " + QByteArray(70000, 'a') + "\r\n\r\n"
        << QByteArray("413 Content Too Large") << "413 Content Too Large: the request is larger than 64 KiB";
}

// A request that is not served is answered at once with its status and a
// short card (a HEAD with the header block alone), never counts as a phone,
// and leaves one line in the log: why its connection ended.
void RequestEngineTest::refusedRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    QFETCH(QString, reason);
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "deck");
    const int before = harness.lines.size();
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    client->write(request);
    const QByteArray answer = EngineHarness::readToClose(*client);
    QVERIFY2(answer.startsWith("HTTP/1.1 " + status + "\r\nContent-Type: text/vnd.wap.wml; charset=utf-8\r\n"),
             answer.left(200).constData());
    const QByteArray headers = headersOf(answer);
    QVERIFY(headers.endsWith("\r\nConnection: close\r\n\r\n"));
    if (request.startsWith("HEAD")) {
        QCOMPARE(bodyOf(answer), QByteArray());
    } else {
        QVERIFY(headers.contains("\r\nContent-Length: " + QByteArray::number(bodyOf(answer).size()) + "\r\n"));
        QVERIFY_WELL_FORMED_DECK(bodyOf(answer));
    }
    QVERIFY(
        harness.waitForLog("Socket 1 (handle = " + QString::number(harness.server.connections().socket(1).handle()) +
                           ") disconnected: " + reason));
    QCOMPARE(harness.lines.size(), before + 1);
    QCOMPARE(harness.server.connections().ActiveClients(), qint16(0));
    QCOMPARE(harness.server.connections().incompleteRequests(), 0);
}

// A phone that keeps its connection open after the refusal is dropped two
// seconds on: the answer had its time to arrive.
void RequestEngineTest::refusedConnectionDrainsForTwoSecondsAtMost()
{
    EngineHarness harness;
    SlowPhone phone(harness.port);
    phone.send("OPTIONS * HTTP/1.1\r\n\r\n");
    QByteArray received;
    QVERIFY(phone.readUntil([&] { return received.contains("</wml>"); }, received));
    QVERIFY(received.startsWith("HTTP/1.1 501 Not Implemented\r\n"));
    phone.send("more of what it sends");
    QTest::qWait(50);
    harness.env.clock.advance(1);
    QTest::qWait(50);
    QVERIFY(harness.server.connections().socket(1).isConnected());
    harness.env.clock.advance(1);
    QVERIFY(
        harness.waitForLog("Socket 1 (handle = " + QString::number(harness.server.connections().socket(1).handle()) +
                           ") disconnected: 501 Not Implemented: the method OPTIONS"));
}

// A client that asks leave to send its form gets "100 Continue" as soon as
// the head is read, then the answer once the form has come.
void RequestEngineTest::continueBeforeTheBody()
{
    EngineHarness harness;
    harness.writeSiteFile("form.wml", "ok");
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    client->write("POST /form.wml HTTP/1.1\r\nAccept: */*\r\nContent-Length: 7\r\nExpect: 100-continue\r\n\r\n");
    QByteArray received;
    QVERIFY(QTest::qWaitFor(
        [&] {
            received += client->readAll();
            return received.size() >= 25;
        },
        5000));
    QCOMPARE(received, QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
    QCOMPARE(harness.loggedCount("Client 1 requested"), 0);
    client->write("caltp=x");
    QCOMPARE(EngineHarness::readToClose(*client), okHeaders("text/vnd.wap.wml", 2) + "ok");
    QVERIFY(harness.logged("Client 1 Post parameters: caltp=x"));
    // curl asks so for a larger form, and waits for the answer before it sends it.
    const QByteArray form = "caltp=" + QByteArray(2000, 'a');
    const QByteArray answer = harness.curl({"-H", "Accept: */*", "-H", "Expect: 100-continue", "--expect100-timeout",
                                            "10", "--data", form, harness.url("/form.wml")});
    QCOMPARE(answer, "HTTP/1.1 100 Continue\r\n\r\n" + okHeaders("text/vnd.wap.wml", 2) + "ok");
}

void RequestEngineTest::splitRequests_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<int>("requestedLines");
    QTest::newRow("three pieces") << QList<QByteArray>{"GET /index.wml HT", "TP/1.1\r\nAccept: text/vnd.wap.wml\r\n",
                                                       "Host: x\r\n\r\n"}
                                  << 1;
    QTest::newRow("empty line alone") << QList<QByteArray>{"GET /index.wml HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\n",
                                                           "\r\n"}
                                      << 1;
    const QByteArray get = "GET /index.wml HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\n\r\n";
    for (int split = 1; split <= 4; ++split)
        QTest::addRow("GET split after %d bytes", split) << QList<QByteArray>{get.left(split), get.mid(split)} << 1;
    const QByteArray post = "POST /index.wml HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\nContent-Length: 0\r\n\r\n";
    QTest::newRow("POST split after 4 bytes") << QList<QByteArray>{post.left(4), post.mid(4)} << 1;
    QTest::newRow("method a byte at a time") << QList<QByteArray>{"P", "O", "S", "T", post.mid(4)} << 1;
    QTest::newRow("stray CR LF in a piece of its own") << QList<QByteArray>{"\r\n", get} << 1;
    QTest::newRow("bare LF lines") << QList<QByteArray>{"GET /index.wml HTTP/1.1\nAccept: */*\n", "\n"} << 1;
    const QByteArray chunked = "POST /index.wml HTTP/1.1\r\nAccept: */*\r\nTransfer-Encoding: chunked\r\n\r\n";
    QTest::newRow("chunks in pieces") << QList<QByteArray>{chunked + "3\r\na=1", "\r\n0\r\n", "\r\n"} << 1;
}

void RequestEngineTest::splitRequests()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, requestedLines);
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "deck");
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    for (const QByteArray& piece : pieces) {
        QCOMPARE(harness.loggedCount("Client 1 requested"), 0);
        EngineHarness::sendPiece(*client, piece);
    }
    QCOMPARE(EngineHarness::readToClose(*client), okHeaders("text/vnd.wap.wml", 4) + "deck");
    QCOMPARE(harness.loggedCount("Client 1 requested /index.wml"), requestedLines);
}

// The form's body comes in a segment of its own: the request waits for the
// bytes that Content-Length names.
void RequestEngineTest::postBodyInLaterPiece()
{
    EngineHarness harness;
    harness.writeSiteFile("form.wml", "ok");
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    const QByteArray body = "caltp=Call%20back&dat=after&pin=4321";
    EngineHarness::sendPiece(*client, "POST /form.wml HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\nContent-Length: " +
                                          QByteArray::number(body.size()) + "\r\n\r\n");
    EngineHarness::sendPiece(*client, body.left(10));
    QCOMPARE(harness.loggedCount("Client 1 requested"), 0);
    EngineHarness::sendPiece(*client, body.mid(10));
    QCOMPARE(EngineHarness::readToClose(*client), okHeaders("text/vnd.wap.wml", 2) + "ok");
    QVERIFY(harness.logged("Client 1 requested /form.wml"));
    QVERIFY(harness.logged("Client 1 Post parameters: caltp=Call%20back&dat=after&pin=****"));
}

void RequestEngineTest::postBodyIsItsContentLength_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("logged");
    QTest::newRow("CR LF behind the body") << QByteArray("Content-Length: 7\r\n\r\ncaltp=x\r\n") << "caltp=x";
    QTest::newRow("bytes beyond the length") << QByteArray("Content-Length: 3\r\n\r\na=1&b=2") << "a=1";
    QTest::newRow("line break inside the body")
        << QByteArray("Content-Length: 8\r\n\r\na=1\r\nb=2\r\n") << "a=1^M^Jb=2";
    QTest::newRow("no Content-Length") << QByteArray("Host: x\r\n\r\ncaltp=y\r\n") << "caltp=y";
    QTest::newRow("Accept line in the body")
        << QByteArray("Content-Length: 17\r\n\r\nAccept: image/png\r\n") << "Accept: image/png";
}

// The body is exactly the bytes its Content-Length names; what follows is not
// part of it, and no line of it is taken for a header.
void RequestEngineTest::postBodyIsItsContentLength()
{
    QFETCH(QByteArray, tail);
    QFETCH(QString, logged);
    EngineHarness harness;
    harness.writeSiteFile("form.wml", "ok");
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    client->write("POST /form.wml HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\n" + tail);
    QCOMPARE(EngineHarness::readToClose(*client), okHeaders("text/vnd.wap.wml", 2) + "ok");
    QVERIFY(harness.logged("Client 1 Post parameters: " + logged));
}

void RequestEngineTest::postAcceptHeaderIsKept()
{
    EngineHarness harness;
    harness.writeSiteFile("index.wml", "x");
    const QByteArray answer = harness.curl({"-H", "Accept: text/vnd.wap.wml", "--data", "caltp=x", harness.url("/")});
    QCOMPARE(answer, okHeaders("text/vnd.wap.wml", 1) + "x");
    QVERIFY(harness.logged("Client 1 requested /index.wml"));
    QVERIFY(harness.logged("Client 1 Post parameters: caltp=x"));
}

void RequestEngineTest::pinsAreMaskedInTheLog()
{
    EngineHarness harness;
    harness.get("/acal?caltp=Meet&dat=261224&tim=1000&dur=60&rem=15&pin=1234");
    QVERIFY(harness.waitForLog("Client 1 requested /acal?caltp=Meet&dat=261224&tim=1000&dur=60&rem=15&pin=****"));
    harness.get("/comd?pin=98765&caltp=3&spin=7");
    QVERIFY(harness.waitForLog("Client 1 requested /comd?pin=*****&caltp=3&spin=7"));
    for (const QString& line : harness.lines) {
        QVERIFY2(!line.contains("1234") && !line.contains("98765"), qPrintable(line));
    }
}

void RequestEngineTest::controlCharactersAreShownInTheLog_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("logged");
    QTest::newRow("CR and SOH") << QByteArray("/a\rb\x01"
                                              "c")
                                << "/a^Mb^Ac";
    // The file in front of the NUL exists: the path is refused whole, never cut there.
    QTest::newRow("NUL") << QByteArray("/a.wml\0.wml", 11) << "/a.wml^@.wml";
}

void RequestEngineTest::controlCharactersAreShownInTheLog()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, logged);
    EngineHarness harness;
    harness.writeSiteFile("a.wml", "x");
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    client->write("GET " + path + " HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QCOMPARE(EngineHarness::readToClose(*client), notFoundHeaders());
    QVERIFY(harness.logged("Client 1 requested " + logged));
    QCOMPARE(harness.loggedCount("File Availability Error"), 0);
}

// The log shows the letters a phone sent in its path and body, in UTF-8 or in
// Windows-1252, its escapes as they came.
void RequestEngineTest::requestTextIsReadableInTheLog()
{
    EngineHarness harness;
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    client->write("GET /atsk?caltp=K\xC3\xA4se&dat=M\xFCller%C3%BC HTTP/1.1\r\nAccept: */*\r\n\r\n");
    EngineHarness::readToClose(*client);
    QVERIFY(harness.logged("Client 1 requested /atsk?caltp=Käse&dat=Müller%C3%BC"));
    std::unique_ptr<QTcpSocket> poster = harness.connectRaw();
    poster->write("POST /anot HTTP/1.1\r\nAccept: */*\r\nContent-Length: 16\r\n\r\ncaltp=\xE5\xB1\xB1&pin=12");
    EngineHarness::readToClose(*poster);
    QVERIFY(harness.waitForLog("Client 1 Post parameters: caltp=山&pin=**"));
}

void RequestEngineTest::unsafePathsAreRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("protectedFile");
    QTest::newRow("climbs out") << "/../outside.wml"
                                << "outside.wml";
    QTest::newRow("climbs out of a folder") << "/sub/../../outside.wml"
                                            << "outside.wml";
    QTest::newRow("drive letter") << "/C:/outside.wml" << QString();
    QTest::newRow("backslash") << "/..\\outside.wml"
                               << "outside.wml";
    QTest::newRow("another slot's page file") << "//ocon3.tmp"
                                              << "site/ocon3.tmp";
    QTest::newRow("page file through a dot segment") << "/./pop31.tmp"
                                                     << "site/pop31.tmp";
    QTest::newRow("settings file beside the page directory") << "/../quillmoor_wap.ini" << QString();
    QTest::newRow("escaped dots") << "/%2e%2e/outside.wml"
                                  << "outside.wml";
    QTest::newRow("escaped backslash") << "/%2E%2E%5Coutside.wml"
                                       << "outside.wml";
    QTest::newRow("escaped colon") << "/C%3a/outside.wml" << QString();
    QTest::newRow("escaped NUL") << "/outside.wml%00.wml" << QString();
    QTest::newRow("escaped page file name") << "//ocon3%2etmp"
                                            << "site/ocon3.tmp";
}

// Refused without a look-up: no file is opened, none deleted.
void RequestEngineTest::unsafePathsAreRefused()
{
    QFETCH(QString, path);
    QFETCH(QString, protectedFile);
    EngineHarness harness;
    if (!protectedFile.isEmpty()) {
        QFile file(harness.env.path(protectedFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("secret");
    }
    const QByteArray answer = harness.get(path, {"--path-as-is"});
    // Typed as every missing deck, whatever the refused path's extension.
    QCOMPARE(answer, notFoundHeaders());
    QCOMPARE(harness.loggedCount("File Availability Error"), 0);
    QCOMPARE(harness.loggedCount("Sending"), 0);
    if (!protectedFile.isEmpty())
        QVERIFY(QFile::exists(harness.env.path(protectedFile)));
}

void RequestEngineTest::staticTmpFileIsServedAndKept()
{
    EngineHarness harness;
    harness.writeSiteFile("notes.tmp", "<wml/>");
    QCOMPARE(harness.get("/notes.tmp"), okHeaders("text/vnd.wap.wml", 6) + "<wml/>");
    QVERIFY(QFile::exists(harness.sitePath("notes.tmp")));
}

void RequestEngineTest::ownFilesAreNeverAnswered_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("answered");
    QTest::newRow("settings file") << "/quillmoor_wap.ini" << false;
    QTest::newRow("settings file after a double slash") << "//quillmoor_wap.ini" << false;
    QTest::newRow("secret key") << "/config/quillmoor_wap/secret.key" << false;
    QTest::newRow("default store") << "/pim/contacts/a.vcf" << false;
    QTest::newRow("configured store folder") << "/mail/new/1.eml" << false;
    QTest::newRow("trace file") << "/trace.log" << false;
    QTest::newRow("link to the settings file") << "/link.txt" << false;
    QTest::newRow("an ordinary file") << "/site/index.wml" << true;
}

// With the page directory pointed at the folder that holds the program's
// files, those are still never answered.
void RequestEngineTest::ownFilesAreNeverAnswered()
{
    QFETCH(QString, path);
    QFETCH(bool, answered);
    EngineHarness harness;
    TestEnvironment* env = &harness.env;
    harness.server.setup().setPageDirectory(env->path("") + "/");
    WriteSetting("Store", "Inbox", env->path("mail"));
    for (const char* name :
         {"pim/contacts/a.vcf", "mail/new/1.eml", "trace.log", "site/index.wml", "config/quillmoor_wap/secret.key"}) {
        QDir().mkpath(QFileInfo(env->path(name)).absolutePath());
        QFile file(env->path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("private");
    }
    QFile::link(env->settingsFile(), env->path("link.txt"));
    harness.server.listener().applyTraceOptions(false, 0, env->path("trace.log"));
    const QByteArray answer = harness.get(path, {"--path-as-is"});
    if (answered) {
        QCOMPARE(answer, okHeaders("text/vnd.wap.wml", 7) + "private");
    } else {
        QVERIFY2(answer.startsWith("HTTP/1.1 404 Not found\r\n"), answer.constData());
        QVERIFY(!answer.contains("private"));
    }
}

void RequestEngineTest::displayedImageIsServed_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("route") << "/oimg";
    QTest::newRow("route without slash") << "oimg";
    QTest::newRow("longer path") << "/oimg?x=1";
}

// The configured picture lies outside the page directory and may hold ":".
void RequestEngineTest::displayedImageIsServed()
{
    QFETCH(QString, path);
    EngineHarness harness;
    const QString picture = harness.env.path("pictures:2026/me.png");
    QDir().mkpath(QFileInfo(picture).absolutePath());
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PNGDATA");
    file.close();
    harness.server.setup().setImage(picture);
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    client->write("GET " + path.toLatin1() + " HTTP/1.1\r\nAccept: image/png\r\n\r\n");
    QCOMPARE(EngineHarness::readToClose(*client), okHeaders("image/png", 7) + "PNGDATA");
    QVERIFY(QFile::exists(picture));
}

QTEST_GUILESS_MAIN(RequestEngineTest)
#include "test_request_engine.moc"
