// The plain reading of a request's bytes: the shapes that real clients,
// proxies and attackers send, whole and in every split.
#include "server/http_request.h"

#include <QtTest>

using Progress = HttpRequest::Progress;
using Method = HttpRequest::Method;

Q_DECLARE_METATYPE(Progress)
Q_DECLARE_METATYPE(Method)

namespace {

// The limit of the rows that test it: small, so a row stays readable.
constexpr int smallLimit = 64;

struct Expected
{
    Progress progress;
    int refusal;
    Method method;
    QByteArray path;
    QByteArray accept;
    QByteArray body;
};

Expected complete(Method method, const QByteArray& path, const QByteArray& accept = {}, const QByteArray& body = {})
{
    return {Progress::Complete, 0, method, path, accept, body};
}

Expected refused(int status)
{
    return {Progress::Refused, status, Method::Get, {}, {}, {}};
}

Expected incomplete()
{
    return {Progress::Incomplete, 0, Method::Get, {}, {}, {}};
}

} // namespace

Q_DECLARE_METATYPE(Expected)

class HttpRequestTest : public QObject
{
    Q_OBJECT
private slots:
    void shapes_data();
    void shapes();
    void everySplitReadsAlike_data() { shapes_data(); }
    void everySplitReadsAlike();
    void expectContinue_data();
    void expectContinue();
    void methodOfARefusedRequest();
};

void HttpRequestTest::shapes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("limit");
    QTest::addColumn<Expected>("expected");
    const int limit = HttpRequestReader::defaultLimit;
    const Method get = Method::Get;
    const Method post = Method::Post;

    QTest::newRow("plain GET") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nAccept: text/vnd.wap.wml\r\n\r\n") << limit
                               << complete(get, "/", "text/vnd.wap.wml");
    QTest::newRow("pipelined second request")
        << QByteArray("GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n") << limit << complete(get, "/a");
    QTest::newRow("GET with a body") << QByteArray("GET /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello") << limit
                                     << complete(get, "/a");
    QTest::newRow("GET with a bad length")
        << QByteArray("GET /a HTTP/1.1\r\nContent-Length: x\r\n\r\n") << limit << complete(get, "/a");
    QTest::newRow("bare LF") << QByteArray("GET /a HTTP/1.1\nAccept: */*\n\n") << limit << complete(get, "/a", "*/*");
    QTest::newRow("bare LF, then CR LF") << QByteArray("GET /a HTTP/1.1\r\nAccept: */*\n\r\n") << limit
                                         << complete(get, "/a", "*/*");
    QTest::newRow("stray CR LF in front") << QByteArray("\r\nGET /a HTTP/1.1\r\n\r\n") << limit << complete(get, "/a");
    QTest::newRow("stray lines in front")
        << QByteArray("\r\n\n\r\nGET /a HTTP/1.0\n\n") << limit << complete(get, "/a");
    QTest::newRow("HEAD") << QByteArray("HEAD /a.wml HTTP/1.1\r\n\r\n") << limit << complete(Method::Head, "/a.wml");
    QTest::newRow("unfinished head") << QByteArray("GET / HTTP/1.1\r\nAccept: */*\r\n") << limit << incomplete();
    QTest::newRow("unfinished request line") << QByteArray("GET / HTTP/1.1") << limit << incomplete();
    QTest::newRow("a CR alone so far") << QByteArray("\r") << limit << incomplete();

    QTest::newRow("OPTIONS") << QByteArray("OPTIONS * HTTP/1.1\r\n\r\n") << limit << refused(501);
    QTest::newRow("PUT with a body") << QByteArray("PUT /a HTTP/1.1\r\nContent-Length: 1\r\n\r\nx") << limit
                                     << refused(501);
    QTest::newRow("CONNECT") << QByteArray("CONNECT host:443 HTTP/1.1\r\n") << limit << refused(501);
    QTest::newRow("method in lower case") << QByteArray("get / HTTP/1.1\r\n\r\n") << limit << refused(501);
    QTest::newRow("TLS handshake") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) << limit
                                   << refused(400);
    QTest::newRow("line without blanks") << QByteArray("XYZ\r\n") << limit << refused(400);
    QTest::newRow("no version") << QByteArray("GET /index.wml\r\n\r\n") << limit << refused(400);
    QTest::newRow("blank in the target") << QByteArray("GET /a b.wml HTTP/1.1\r\n\r\n") << limit << refused(400);
    QTest::newRow("empty target") << QByteArray("GET  HTTP/1.1\r\n\r\n") << limit << refused(400);
    QTest::newRow("not a version") << QByteArray("GET / HTTPS/1.1\r\n\r\n") << limit << refused(400);
    QTest::newRow("blank in front") << QByteArray(" GET / HTTP/1.1\r\n\r\n") << limit << refused(400);

    QTest::newRow("absolute form") << QByteArray("GET http://127.0.0.1:81/ocal?dat=1 HTTP/1.1\r\nHost: x\r\n\r\n")
                                   << limit << complete(get, "/ocal?dat=1");
    QTest::newRow("absolute form in capitals")
        << QByteArray("GET HTTP://HOST/x.wml HTTP/1.1\r\n\r\n") << limit << complete(get, "/x.wml");
    QTest::newRow("absolute form without a path")
        << QByteArray("GET http://host:81 HTTP/1.1\r\n\r\n") << limit << complete(get, "/");
    QTest::newRow("absolute form with a query only")
        << QByteArray("GET http://host?a=1 HTTP/1.1\r\n\r\n") << limit << complete(get, "/?a=1");
    QTest::newRow("address in a query") << QByteArray("GET /a?u=http://b/c HTTP/1.1\r\n\r\n") << limit
                                        << complete(get, "/a?u=http://b/c");
    QTest::newRow("route without its slash")
        << QByteArray("GET ocon HTTP/1.1\r\n\r\n") << limit << complete(get, "ocon");

    QTest::newRow("accept in lower case")
        << QByteArray("GET / HTTP/1.1\r\naccept: a/b\r\n\r\n") << limit << complete(get, "/", "a/b");
    QTest::newRow("ACCEPT without a blank")
        << QByteArray("GET / HTTP/1.1\r\nACCEPT:a/b\r\n\r\n") << limit << complete(get, "/", "a/b");
    QTest::newRow("blanks around the value")
        << QByteArray("GET / HTTP/1.1\r\nAccept: \t a/b  \r\n\r\n") << limit << complete(get, "/", "a/b");
    QTest::newRow("two Accept lines") << QByteArray("GET / HTTP/1.1\r\nAccept: a/b\r\nHost: x\r\nAccept: c/d\r\n\r\n")
                                      << limit << complete(get, "/", "a/b, c/d");
    QTest::newRow("an empty Accept line")
        << QByteArray("GET / HTTP/1.1\r\nAccept:\r\nAccept: c/d\r\n\r\n") << limit << complete(get, "/", "c/d");
    QTest::newRow("blank before the colon")
        << QByteArray("GET / HTTP/1.1\r\nAccept : a/b\r\n\r\n") << limit << complete(get, "/");
    QTest::newRow("line without a colon")
        << QByteArray("GET / HTTP/1.1\r\nAccept\r\n\r\n") << limit << complete(get, "/");

    QTest::newRow("POST with a length") << QByteArray(
                                               "POST /f HTTP/1.1\r\nAccept: */*\r\nContent-Length: 3\r\n\r\nabcdef")
                                        << limit << complete(post, "/f", "*/*", "abc");
    QTest::newRow("POST, length in lower case")
        << QByteArray("POST /f HTTP/1.1\ncontent-length:2\n\nab") << limit << complete(post, "/f", {}, "ab");
    QTest::newRow("POST waiting for its body")
        << QByteArray("POST /f HTTP/1.1\r\nContent-Length: 9\r\n\r\nabc") << limit << incomplete();
    QTest::newRow("POST without a length")
        << QByteArray("POST /f HTTP/1.1\r\n\r\ncaltp=x\r\nmore") << limit << complete(post, "/f", {}, "caltp=x");
    QTest::newRow("POST, the same length twice")
        << QByteArray("POST /f HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nab") << limit
        << complete(post, "/f", {}, "ab");
    QTest::newRow("POST, two lengths") << QByteArray(
                                              "POST /f HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n")
                                       << limit << refused(400);
    QTest::newRow("POST, length not a number")
        << QByteArray("POST /f HTTP/1.1\r\nContent-Length: +5\r\n\r\n") << limit << refused(400);

    const QByteArray chunkedHead = "POST /f HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    QTest::newRow("chunked") << chunkedHead + "9\r\ncaltp=abc\r\n3;name=x\r\n&a=\r\n0\r\n\r\n"
                             << limit << complete(post, "/f", {}, "caltp=abc&a=");
    QTest::newRow("chunked with a trailer") << chunkedHead + "2\r\nab\r\n0\r\nX-Sum: 1\r\n\r\n"
                                            << limit << complete(post, "/f", {}, "ab");
    QTest::newRow("chunked with bare LF")
        << QByteArray("POST /f HTTP/1.1\ntransfer-encoding: Chunked\n\nA\nabcdefghij\n0\n\n") << limit
        << complete(post, "/f", {}, "abcdefghij");
    QTest::newRow("chunked, the length ignored")
        << QByteArray("POST /f HTTP/1.1\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n")
        << limit << complete(post, "/f", {}, "x");
    QTest::newRow("chunked, waiting for the last chunk") << chunkedHead + "2\r\nab\r\n" << limit << incomplete();
    QTest::newRow("chunked, waiting for the trailer's end") << chunkedHead + "0\r\nX: 1\r\n" << limit << incomplete();
    QTest::newRow("chunk size not hexadecimal") << chunkedHead + "zz\r\n" << limit << refused(400);
    QTest::newRow("chunk longer than its size") << chunkedHead + "2\r\nabc\r\n0\r\n\r\n" << limit << refused(400);
    QTest::newRow("a coding before chunked")
        << QByteArray("POST /f HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n") << limit << refused(501);
    QTest::newRow("chunked not last") << QByteArray("POST /f HTTP/1.1\r\nTransfer-Encoding: chunked, gzip\r\n\r\n")
                                      << limit << refused(400);

    QTest::newRow("request line beyond the limit")
        << "GET /" + QByteArray(smallLimit, 'a') << smallLimit << refused(414);
    QTest::newRow("whole request line beyond the limit") << "GET /" + QByteArray(smallLimit, 'a') + " HTTP/1.1\r\n\r\n"
                                                         << smallLimit << refused(414);
    QTest::newRow("empty lines beyond the limit") << QByteArray(smallLimit + 2, '\n') << smallLimit << refused(414);
    QTest::newRow("head beyond the limit")
        << "GET / HTTP/1.1\r\nX: " + QByteArray(smallLimit, 'a') << smallLimit << refused(413);
    QTest::newRow("length beyond the limit")
        << QByteArray("POST /f HTTP/1.1\r\nContent-Length: 60\r\n\r\n") << smallLimit << refused(413);
    QTest::newRow("huge length") << QByteArray("POST /f HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n")
                                 << smallLimit << refused(413);
    QTest::newRow("POST without a length, beyond the limit")
        << "POST /f HTTP/1.1\r\n\r\ncaltp=" + QByteArray(smallLimit, 'a') << smallLimit << refused(413);
    QTest::newRow("chunks beyond the limit")
        << QByteArray("POST /f HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n20\r\n") << smallLimit << refused(413);
    QTest::newRow("just within the limit") << "GET /" + QByteArray(smallLimit - 20, 'a') + " HTTP/1.1\r\n\r\n"
                                           << smallLimit << complete(get, "/" + QByteArray(smallLimit - 20, 'a'));
}

void HttpRequestTest::shapes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, limit);
    QFETCH(Expected, expected);
    const HttpRequest request = parseHttpRequest(bytes, limit);
    QCOMPARE(request.progress, expected.progress);
    QCOMPARE(request.refusal, expected.refusal);
    if (expected.progress != Progress::Complete)
        return;
    QCOMPARE(request.method, expected.method);
    QCOMPARE(request.path, expected.path);
    QCOMPARE(request.accept, expected.accept);
    QCOMPARE(request.body, expected.body);
}

// However the bytes arrive, the reader finds what it finds in them whole;
// once it has decided on the bytes at hand (a whole or a refused request) it
// keeps to that. Only a POST without a length ends where the bytes at hand end.
void HttpRequestTest::everySplitReadsAlike()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, limit);
    const HttpRequest whole = parseHttpRequest(bytes, limit);
    for (int split = 0; split <= bytes.size(); ++split) {
        HttpRequestReader reader(limit);
        const HttpRequest first = reader.read(bytes.left(split));
        const HttpRequest& last = reader.read(bytes);
        const HttpRequest& expected = first.progress == Progress::Incomplete ? whole : first;
        QCOMPARE(last.progress, expected.progress);
        QCOMPARE(last.refusal, expected.refusal);
        QCOMPARE(last.path, expected.path);
        QCOMPARE(last.accept, expected.accept);
        QCOMPARE(last.body, expected.body);
        if (!QByteArray(QTest::currentDataTag()).startsWith("POST without a length"))
            QCOMPARE(last.body, whole.body);
    }
    // A byte at a time, the reader decides on the shortest bytes that decide.
    HttpRequest earliest = whole;
    for (int size = 0; size <= bytes.size(); ++size) {
        earliest = parseHttpRequest(bytes.left(size), limit);
        if (earliest.progress != Progress::Incomplete)
            break;
    }
    HttpRequestReader byteByByte(limit);
    for (int size = 0; size <= bytes.size(); ++size)
        byteByByte.read(bytes.left(size));
    QCOMPARE(byteByByte.request().progress, earliest.progress);
    QCOMPARE(byteByByte.request().refusal, earliest.refusal);
    QCOMPARE(byteByByte.request().body, earliest.body);
}

void HttpRequestTest::expectContinue_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("headRead");
    QTest::addColumn<bool>("expects");
    QTest::newRow("curl's form") << QByteArray("POST /f HTTP/1.1\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n")
                                 << true << true;
    QTest::newRow("in capitals") << QByteArray("POST /f HTTP/1.1\r\nContent-Length: 5\r\nEXPECT: 100-Continue\r\n\r\n")
                                 << true << true;
    QTest::newRow("head not yet whole") << QByteArray("POST /f HTTP/1.1\r\nExpect: 100-continue\r\n") << false << true;
    QTest::newRow("another expectation") << QByteArray("POST /f HTTP/1.1\r\nContent-Length: 5\r\nExpect: x\r\n\r\n")
                                         << true << false;
}

void HttpRequestTest::expectContinue()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, headRead);
    QFETCH(bool, expects);
    HttpRequestReader reader;
    const HttpRequest& request = reader.read(bytes);
    QCOMPARE(request.progress, Progress::Incomplete);
    QCOMPARE(reader.headRead(), headRead);
    if (headRead)
        QCOMPARE(request.expectsContinue, expects);
}

// A HEAD that is refused is answered without a body: its method is known.
void HttpRequestTest::methodOfARefusedRequest()
{
    const HttpRequest request =
        parseHttpRequest("HEAD / HTTP/1.1\r\nX: " + QByteArray(smallLimit, 'a') + "\r\n\r\n", smallLimit);
    QCOMPARE(request.progress, Progress::Refused);
    QCOMPARE(request.refusal, 413);
    QCOMPARE(request.method, Method::Head);
    QCOMPARE(parseHttpRequest("DELETE /a HTTP/1.1\r\n\r\n").methodName, QByteArray("DELETE"));
}

QTEST_GUILESS_MAIN(HttpRequestTest)
#include "test_http_request.moc"
