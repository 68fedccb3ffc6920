#include "platform/store/mail_message_format.h"
#include "platform/store/mime_entity.h"
#include "platform/store/mime_type.h"

#include <QtTest>

// The pieces of the MIME reading that KMime does not do for the store: the
// parameters of a Content-Type in all the forms mailers write, the cut of a
// multipart body at exactly its delimiter lines, and raw 8-bit headers.
class TestMimeReading : public QObject
{
    Q_OBJECT
private slots:
    void contentType_data();
    void contentType();
    void delimiterLines_data();
    void delimiterLines();
    void rawEightBitHeader_data();
    void rawEightBitHeader();
};

void TestMimeReading::contentType_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("parameter");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << QByteArray("Text/Plain; Charset=\"ISO-8859-1\"") << QByteArray("text/plain")
                           << QByteArray("charset") << QByteArray("ISO-8859-1");
    QTest::newRow("folded, with a comment")
        << QByteArray("multipart/mixed;\n\tboundary=\"a b\" (the boundary)") << QByteArray("multipart/mixed")
        << QByteArray("boundary") << QByteArray("a b");
    QTest::newRow("token with equals signs")
        << QByteArray("multipart/mixed; boundary=----=_Part_1") << QByteArray("multipart/mixed")
        << QByteArray("boundary") << QByteArray("----=_Part_1");
    QTest::newRow("extended") << QByteArray("text/plain; charset*=us-ascii''utf-8") << QByteArray("text/plain")
                              << QByteArray("charset") << QByteArray("utf-8");
    QTest::newRow("extended and quoted, as mutt writes it")
        << QByteArray("multipart/signed; boundary*=\"ansi-x3.4-1968''EeQf\"; protocol*=us-ascii''application%2Fpgp")
        << QByteArray("multipart/signed") << QByteArray("protocol") << QByteArray("application/pgp");
    QTest::newRow("continued sections in order")
        << QByteArray("application/x; name*1=\"def\"; name*0=\"abc\"; name*2*=%41") << QByteArray("application/x")
        << QByteArray("name") << QByteArray("abcdefA");
    QTest::newRow("extended first section")
        << QByteArray("text/plain; title*0*=utf-8'de'Gr%C3%BC; title*1=sse") << QByteArray("text/plain")
        << QByteArray("title") << QByteArray("Gr\xc3\xbcsse");
    QTest::newRow("no type") << QByteArray() << QByteArray("text/plain") << QByteArray("charset") << QByteArray();
    QTest::newRow("not a type") << QByteArray("text; charset=utf-8") << QByteArray("text/plain")
                                << QByteArray("charset") << QByteArray("utf-8");
}

void TestMimeReading::contentType()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, parameter);
    QFETCH(QByteArray, expected);
    const MimeType read = MimeType::parse(value, "text/plain");
    QCOMPARE(read.name(), type);
    QCOMPARE(read.parameter(parameter), expected);
}

void TestMimeReading::delimiterLines_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::newRow("preamble and epilogue")
        << QByteArray("pre\n--B\none\n--B\ntwo\n--B--\nafter\n--B\nlost\n") << QList<QByteArray>{"one", "two"};
    QTest::newRow("a boundary that begins another")
        << QByteArray("--B\nA\n--B_alt\nB\n--B--\n") << QList<QByteArray>{"A\n--B_alt\nB"};
    QTest::newRow("blanks after a delimiter") << QByteArray("--B \t\nx\n--B-- \n") << QList<QByteArray>{"x"};
    QTest::newRow("cut short") << QByteArray("--B\nfirst\n--B\nsecond, unfinished")
                               << QList<QByteArray>{"first", "second, unfinished"};
    QTest::newRow("empty part") << QByteArray("--B\n--B\nz\n--B--") << QList<QByteArray>{"", "z"};
    QTest::newRow("no delimiter") << QByteArray("just text\n") << QList<QByteArray>();
}

void TestMimeReading::delimiterLines()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<QByteArray>, parts);
    QCOMPARE(MimeEntity::parts(body, "B"), parts);
}

void TestMimeReading::rawEightBitHeader_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8 first") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                               "e")
                                 << QByteArray("big5") << QStringLiteral("Gr\u00fc\u00dfe");
    QTest::newRow("the text's charset") << QByteArray("\xb4\xfa\xb8\xd5") << QByteArray("big5")
                                        << QStringLiteral("\u6e2c\u8a66");
    QTest::newRow("no charset: windows-1252")
        << QByteArray("Caf\xe9 \x80") << QByteArray() << QStringLiteral("Caf\u00e9 \u20ac");
    QTest::newRow("an unknown charset: windows-1252")
        << QByteArray("Caf\xe9") << QByteArray("x-unknown") << QStringLiteral("Caf\u00e9");
    QTest::newRow("encoded words beside raw bytes")
        << QByteArray("=?utf-8?q?Caf=C3=A9?= \xb4\xfa") << QByteArray("big5") << QStringLiteral("Caf\u00e9 \u6e2c");
}

void TestMimeReading::rawEightBitHeader()
{
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, charset);
    QFETCH(QString, text);
    QCOMPARE(MailMessageFormat::headerText(raw, charset), text);
}

QTEST_GUILESS_MAIN(TestMimeReading)
#include "test_mime_reading.moc"
