// Bytes that name no charset: a phone's request, an old file, a mail without
// a charset. Valid UTF-8 is read as UTF-8, anything else as Windows-1252,
// and no byte is ever lost.
#include "base/byte_text.h"

#include <QtTest>

class ByteTextTest : public QObject
{
    Q_OBJECT
private slots:
    void readsUtf8ElseWindows1252_data();
    void readsUtf8ElseWindows1252();
    void appendsUtf8_data();
    void appendsUtf8();
};

void ByteTextTest::readsUtf8ElseWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");

    QTest::newRow("empty") << QByteArray() << QString() << true;
    QTest::newRow("ASCII") << QByteArray("Zed") << QStringLiteral("Zed") << true;
    QTest::newRow("UTF-8 letters") << QByteArray("K\xC3\xA4se \xE5\xB1\xB1\xE7\x94\xB0 \xF0\x9F\x98\x80")
                                   << QStringLiteral("Käse 山田 \U0001F600") << true;
    QTest::newRow("Windows-1252 letters") << QByteArray("K\xE4se \x80") << QStringLiteral("Käse €") << false;
    QTest::newRow("sequence cut off at the end") << QByteArray("Caf\xC3") << QStringLiteral("CafÃ") << false;
    QTest::newRow("sequence cut off in the middle") << QByteArray("\xE5\xB1 x") << QStringLiteral("å± x") << false;
}

void ByteTextTest::readsUtf8ElseWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    QCOMPARE(ByteText::fromUtf8OrWindows1252(bytes), text);
    QCOMPARE(ByteText::isUtf8(bytes), utf8);
}

// Appending in place gives the bytes that toUtf8 gives, after what was there.
void ByteTextTest::appendsUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ASCII up to DEL") << QStringLiteral("<p>Zed\x7f</p>");
    QTest::newRow("first letter beyond ASCII") << QStringLiteral("abc\u0080");
    QTest::newRow("letters") << QStringLiteral("Käse 山田");
    QTest::newRow("emoji") << QStringLiteral("\U0001F600 x");
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + QStringLiteral("ab");
}

void ByteTextTest::appendsUtf8()
{
    QFETCH(QString, text);
    QByteArray bytes("before:");
    ByteText::appendUtf8(bytes, text);
    QCOMPARE(bytes, QByteArray("before:") + text.toUtf8());
}

QTEST_GUILESS_MAIN(ByteTextTest)
#include "test_byte_text.moc"
