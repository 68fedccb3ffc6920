#include "base/plain_text.h"

#include <QtTest>

class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void firstCharacters_data();
    void firstCharacters();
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

QTEST_GUILESS_MAIN(TestPlainText)
#include "test_plain_text.moc"
