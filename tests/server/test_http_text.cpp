// The text routines of the engine: percent decoding, the content-type table
// with the Accept check, and what a phone path may name.
#include "server/content_types.h"
#include "server/hex_decoding.h"
#include "server/request_paths.h"
#include "server/request_text.h"
#include "test_support.h"
#include "wml/wml_pages.h"

#include <QtTest>

class HttpTextTest : public QObject
{
    Q_OBJECT
private slots:
    void converthexaCases_data();
    void converthexaCases();
    void converthexaBytes();
    void requestText_data();
    void requestText();
    void contentTypes_data();
    void contentTypes();
    void acceptCheck_data();
    void acceptCheck();
    void unsafePaths_data();
    void unsafePaths();
    void pageFileNames_data();
    void pageFileNames();
    void fullPagePaths_data();
    void fullPagePaths();
    void pageDirectoryJoin();
};

void HttpTextTest::converthexaCases_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("decoded");
    QTest::newRow("add meeting date") << QByteArray("/acal?caltp=A&dat=12%2F24%2F26")
                                      << QByteArray("/acal?caltp=A&dat=12/24/26");
    QTest::newRow("no question mark") << QByteArray("%41%42") << QByteArray("AB");
    QTest::newRow("not hex digits") << QByteArray("/acal?caltp=%zz%4g") << QByteArray("/acal?caltp=%zz%4g");
    QTest::newRow("prefix kept") << QByteArray("/a%41?b%41") << QByteArray("/a%41?bA");
    QTest::newRow("lower case digits") << QByteArray("?%2f%3a") << QByteArray("?/:");
    QTest::newRow("decoded percent not again") << QByteArray("%2541") << QByteArray("%41");
    QTest::newRow("plus stays") << QByteArray("?a+b%20c") << QByteArray("?a+b c");
    QTest::newRow("short escape at end") << QByteArray("?x%4") << QByteArray("?x%4");
    QTest::newRow("percent alone at end") << QByteArray("?x%") << QByteArray("?x%");
    QTest::newRow("high byte") << QByteArray("?%E9") << QByteArray("?\xE9");
    QTest::newRow("second question mark decoded") << QByteArray("?a%3Fb?%41") << QByteArray("?a?b?A");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void HttpTextTest::converthexaCases()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, decoded);
    QCOMPARE(converthexa(text), decoded);
}

void HttpTextTest::converthexaBytes()
{
    QCOMPARE(converthexa(QByteArray("caltp=Call%20back&dat=%E9t%E9")), QByteArray("caltp=Call back&dat=\xE9t\xE9"));
    QCOMPARE(converthexa(QByteArray("%00x")), QByteArray("\0x", 2));
}

// What a phone types reaches the routes as the letters it meant: UTF-8 when
// the bytes are valid UTF-8, else Windows-1252, each value on its own.
void HttpTextTest::requestText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<QString>("asSent");
    QTest::newRow("escaped UTF-8") << QByteArray("caltp=K%C3%A4se&dat=Caf%C3%A9") << QString("caltp=Käse&dat=Café")
                                   << QString("caltp=K%C3%A4se&dat=Caf%C3%A9");
    QTest::newRow("raw UTF-8") << QByteArray("caltp=\xC3\x85ngstr\xC3\xB6m") << QString("caltp=Ångström")
                               << QString("caltp=Ångström");
    QTest::newRow("Cyrillic, CJK, emoji")
        << QByteArray("caltp=%D0%98%D0%B2%D0%B0%D0%BD&dat=%E5%B1%B1%E7%94%B0&eml=%F0%9F%98%80")
        << QString("caltp=Иван&dat=山田&eml=😀")
        << QString("caltp=%D0%98%D0%B2%D0%B0%D0%BD&dat=%E5%B1%B1%E7%94%B0&eml=%F0%9F%98%80");
    QTest::newRow("euro in Windows-1252") << QByteArray("caltp=5%80") << QString("caltp=5€") << QString("caltp=5%80");
    QTest::newRow("Windows-1252 bytes") << QByteArray("caltp=M%FCller") << QString("caltp=Müller")
                                        << QString("caltp=M%FCller");
    QTest::newRow("each value on its own")
        << QByteArray("caltp=K%C3%A4se&dat=M%FCller") << QString("caltp=Käse&dat=Müller")
        << QString("caltp=K%C3%A4se&dat=M%FCller");
    QTest::newRow("plus stays") << QByteArray("caltp=a+b") << QString("caltp=a+b") << QString("caltp=a+b");
    QTest::newRow("escaped delimiter cuts as before")
        << QByteArray("caltp=a%26dat%3Db") << QString("caltp=a&dat=b") << QString("caltp=a%26dat%3Db");
    QTest::newRow("path before the query")
        << QByteArray("/acon%41?caltp=%41") << QString("/acon%41?caltp=A") << QString("/acon%41?caltp=%41");
    QTest::newRow("empty") << QByteArray() << QString() << QString();
}

void HttpTextTest::requestText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, decoded);
    QFETCH(QString, asSent);
    QCOMPARE(RequestText::decoded(bytes), decoded);
    QCOMPARE(RequestText::asSent(bytes), asSent);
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
    QCOMPARE(RouteTable(wmlRoutes).namesPageFile(path), pageFile);
}

void HttpTextTest::fullPagePaths_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("path");
    QTest::newRow("with separator") << "/srv/wap/"
                                    << "/srv/wap/ocon3.tmp";
    QTest::newRow("without separator") << "/srv/wap"
                                       << "/srv/wap/ocon3.tmp";
}

void HttpTextTest::fullPagePaths()
{
    QFETCH(QString, directory);
    QFETCH(QString, path);
    QCOMPARE(pageDirectoryFile(directory, QStringLiteral("/ocon3.tmp")), path);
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
