#include "base/plain_text.h"

#include <QtTest>

#include <limits>

class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void firstCharacters_data();
    void firstCharacters();
    void leadingNumber_data();
    void leadingNumber();
    void decimal_data();
    void decimal();
};

void TestPlainText::firstCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shorter") << "abc" << 50 << "abc";
    QTest::newRow("accents are one character") << "ééééé" << 3 << "ééé";
    QTest::newRow("pair kept whole") << "\U0001F600\U0001F600\U0001F600" << 2 << "\U0001F600\U0001F600";
    QTest::newRow("empty") << "" << 50 << "";
    // A high surrogate without its low half is a character of its own: the
    // character after it is not taken along.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + QStringLiteral("ab") << 1
                                         << QString(QChar(0xD83D));
}

void TestPlainText::firstCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(PlainText::firstCharacters(text, count), expected);
}

void TestPlainText::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("07") << "07" << qint64(7);
    QTest::newRow("123") << "123" << qint64(123);
    QTest::newRow("digits then text") << "12ab" << qint64(12);
    QTest::newRow("no number") << "ab" << qint64(0);
    QTest::newRow("placeholder") << "  " << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("negative is no number") << "-3" << qint64(0);
    // Blanks before the number are skipped, as for every numeric value of a
    // request or a server answer.
    QTest::newRow("blanks before") << " 07" << qint64(7);
    QTest::newRow("too large") << "99999999999999999999" << std::numeric_limits<qint64>::max();
}

void TestPlainText::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QCOMPARE(PlainText::leadingNumber(text), expected);
}

void TestPlainText::decimal_data()
{
    QTest::addColumn<qint64>("number");
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("index") << qint64(17);
    QTest::newRow("negative") << qint64(-1);
    QTest::newRow("largest") << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
}

void TestPlainText::decimal()
{
    QFETCH(qint64, number);
    const PlainText::Decimal digits(number);
    QCOMPARE(QString(digits.latin1()), QString::number(number));
    QCOMPARE(QByteArray(digits.data(), digits.size()), QByteArray::number(number));
}

QTEST_GUILESS_MAIN(TestPlainText)
#include "test_plain_text.moc"
