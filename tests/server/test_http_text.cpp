// The text routines of the engine: percent decoding, the HTTP date, the
// content-type table with the Accept check, and what a phone path may name.
#include "server/content_types.h"
#include "server/hex_decoding.h"
#include "server/http_date.h"
#include "server/request_paths.h"
#include "test_support.h"

#include <QtTest>

class HttpTextTest : public QObject
{
    Q_OBJECT
private slots:
    void converthexaCases_data();
    void converthexaCases();
    void converthexaBytes();
    void httpDate_data();
    void httpDate();
    void contentTypes_data();
    void contentTypes();
    void acceptCheck_data();
    void acceptCheck();
    void unsafePaths_data();
    void unsafePaths();
    void pageFileNames_data();
    void pageFileNames();
    void pageDirectoryJoin();
};

void HttpTextTest::converthexaCases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("add meeting date") << "/acal?caltp=A&dat=12%2F24%2F26"
                                      << "/acal?caltp=A&dat=12/24/26";
    QTest::newRow("no question mark") << "%41%42"
                                      << "AB";
    QTest::newRow("not hex digits") << "/acal?caltp=%zz%4g"
                                    << "/acal?caltp=%zz%4g";
    QTest::newRow("prefix kept") << "/a%41?b%41"
                                 << "/a%41?bA";
    QTest::newRow("lower case digits") << "?%2f%3a"
                                       << "?/:";
    QTest::newRow("decoded percent not again") << "%2541"
                                               << "%41";
    QTest::newRow("plus stays") << "?a+b%20c"
                                << "?a+b c";
    QTest::newRow("short escape at end") << "?x%4"
                                         << "?x%4";
    QTest::newRow("percent alone at end") << "?x%"
                                          << "?x%";
    QTest::newRow("high byte") << "?%E9" << QString("?") + QChar(0xE9);
    QTest::newRow("second question mark decoded") << "?a%3Fb?%41"
                                                  << "?a?b?A";
    QTest::newRow("empty") << ""
                           << "";
}

void HttpTextTest::converthexaCases()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(converthexa(text), decoded);
}

void HttpTextTest::converthexaBytes()
{
    QCOMPARE(converthexa(QByteArray("caltp=Call%20back&dat=%E9t%E9")), QByteArray("caltp=Call back&dat=\xE9t\xE9"));
    QCOMPARE(converthexa(QByteArray("%00x")), QByteArray("\0x", 2));
}

void HttpTextTest::httpDate_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("text");
    QTest::newRow("example") << QDateTime(QDate(2026, 12, 7), QTime(9, 5, 3), Qt::UTC)
                             << "Mon, 07 Dec 2026 09:05:03 GMT";
    QTest::newRow("sunday midnight") << QDateTime(QDate(2027, 1, 3), QTime(0, 0, 0), Qt::UTC)
                                     << "Sun, 03 Jan 2027 00:00:00 GMT";
    QTest::newRow("local time is converted")
        << QDateTime(QDate(2026, 6, 30), QTime(23, 59, 59), Qt::OffsetFromUTC, 7200) << "Tue, 30 Jun 2026 21:59:59 GMT";
}

void HttpTextTest::httpDate()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, text);
    FakeClock clock(now);
    setClock(&clock);
    QCOMPARE(FormatHttpDate(), text);
    setClock(nullptr);
}

void HttpTextTest::contentTypes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("type");
    QTest::newRow("htm") << "/a.htm"
                         << "text/html";
    QTest::newRow("html") << "/a.html"
                          << "text/html";
    QTest::newRow("png") << "/a.png"
                         << "image/png";
    QTest::newRow("bmp") << "/a.bmp"
                         << "image/bmp";
    QTest::newRow("jpg") << "/a.jpg"
                         << "image/jpeg";
    QTest::newRow("gif") << "/a.gif"
                         << "image/gif";
    QTest::newRow("txt") << "/a.txt"
                         << "text/txt";
    QTest::newRow("exe") << "/a.exe"
                         << "application/exe";
    QTest::newRow("wml") << "/index.wml"
                         << "text/vnd.wap.wml";
    QTest::newRow("page file") << "/ocal2.tmp"
                               << "text/vnd.wap.wml";
    QTest::newRow("capitals") << "/a.JPG"
                              << "application/octet-stream";
    QTest::newRow("last dot counts") << "/a.wml.bak"
                                     << "application/octet-stream";
    QTest::newRow("no dot") << "/wml"
                            << "application/octet-stream";
    QTest::newRow("query after") << "/index.wml?x=1"
                                 << "application/octet-stream";
    QTest::newRow("full image path") << "/home/me/pictures/me.png"
                                     << "image/png";
}

void HttpTextTest::contentTypes()
{
    QFETCH(QString, path);
    QFETCH(QString, type);
    QCOMPARE(contentTypeOfPath(path), type);
}

void HttpTextTest::acceptCheck_data()
{
    QTest::addColumn<QByteArray>("accept");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("listed") << QByteArray("text/vnd.wap.wml, image/vnd.wap.wbmp") << "text/vnd.wap.wml" << true;
    QTest::newRow("not listed") << QByteArray("text/vnd.wap.wml") << "image/png" << false;
    QTest::newRow("empty") << QByteArray() << "text/vnd.wap.wml" << false;
    QTest::newRow("exactly text/html") << QByteArray("text/html") << "image/gif" << true;
    QTest::newRow("text/html in a list") << QByteArray("text/html, text/plain") << "image/gif" << false;
    QTest::newRow("case counts") << QByteArray("TEXT/VND.WAP.WML") << "text/vnd.wap.wml" << false;
    QTest::newRow("any type") << QByteArray("text/vnd.wap.wml, */*;q=0.1") << "application/octet-stream" << true;
    QTest::newRow("image wildcard") << QByteArray("text/vnd.wap.wml, image/*") << "image/jpeg" << true;
    QTest::newRow("image wildcard not text") << QByteArray("image/*") << "text/vnd.wap.wml" << false;
}

void HttpTextTest::acceptCheck()
{
    QFETCH(QByteArray, accept);
    QFETCH(QString, type);
    QFETCH(bool, accepted);
    QCOMPARE(acceptsContentType(accept, type), accepted);
}

void HttpTextTest::unsafePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("unsafe");
    QTest::newRow("plain") << "/index.wml" << false;
    QTest::newRow("subfolder") << "/pics/a.png" << false;
    QTest::newRow("query") << "/index.wml?a=b&c=d" << false;
    QTest::newRow("dot dot") << "/../etc/passwd" << true;
    QTest::newRow("dot dot inside") << "/a/..b" << true;
    QTest::newRow("drive letter") << "/C:/boot.ini" << true;
    QTest::newRow("colon in query") << "/index.wml?t=10:00" << true;
    QTest::newRow("backslash") << "/a\\b" << true;
    QTest::newRow("control character") << QString("/a") + QChar(1) << true;
    QTest::newRow("delete character") << QString("/a") + QChar(0x7f) << true;
    QTest::newRow("high byte") << QString("/caf") + QChar(0xE9) << false;
}

void HttpTextTest::unsafePaths()
{
    QFETCH(QString, path);
    QFETCH(bool, unsafe);
    QCOMPARE(isUnsafePhonePath(path), unsafe);
}

void HttpTextTest::pageFileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("pageFile");
    QTest::newRow("page file") << "/ocon3.tmp" << true;
    QTest::newRow("double slash") << "//ocon3.tmp" << true;
    QTest::newRow("dot segment") << "/./pop31.tmp" << true;
    QTest::newRow("mixed") << "/.//.///otsk12.tmp" << true;
    QTest::newRow("no slash") << "./ocal2.tmp" << true;
    QTest::newRow("static tmp file") << "/notes.tmp" << false;
    QTest::newRow("no index") << "/ocon.tmp" << false;
    QTest::newRow("in a folder") << "/sub/ocon3.tmp" << false;
    QTest::newRow("with a query") << "/ocon3.tmp?x" << false;
    QTest::newRow("nosupport card") << "/nosupport.wml" << false;
}

void HttpTextTest::pageFileNames()
{
    QFETCH(QString, path);
    QFETCH(bool, pageFile);
    QCOMPARE(namesPageFile(path), pageFile);
}

void HttpTextTest::pageDirectoryJoin()
{
    QCOMPARE(pageDirectoryFile("/srv/site/", "/ocon3.tmp"), QString("/srv/site/ocon3.tmp"));
    QCOMPARE(pageDirectoryFile("/srv/site", "/ocon3.tmp"), QString("/srv/site/ocon3.tmp"));
    QCOMPARE(pageDirectoryFile("/srv/site/", "index.wml"), QString("/srv/site/index.wml"));
    // A phone's bytes are the bytes of the file name.
    QCOMPARE(pageDirectoryFile("/srv/", QString::fromLatin1("/caf\xC3\xA9.wml")),
             QString::fromUtf8("/srv/caf\xC3\xA9.wml"));
}

QTEST_GUILESS_MAIN(HttpTextTest)
#include "test_http_text.moc"
