#include "outlook/outlook_access.h"
#include "outlook/outlook_text.h"

#include <QtTest>

class TestOutlookText : public QObject
{
    Q_OBJECT

private slots:
    void positionText_data();
    void positionText();
    void leadingNumber_data();
    void leadingNumber();
    void quoteText();
};

void TestOutlookText::positionText_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");
    QTest::newRow("7") << 7 << "07";
    QTest::newRow("99") << 99 << "99";
    QTest::newRow("150") << 150 << "150";
}

void TestOutlookText::positionText()
{
    QFETCH(int, position);
    QFETCH(QString, expected);
    QCOMPARE(OutlookText::positionText(position), expected);
}

void TestOutlookText::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("07") << "07" << 7;
    QTest::newRow("123") << "123" << 123;
    QTest::newRow("digits then text") << "12ab" << 12;
    QTest::newRow("no number") << "ab" << 0;
    QTest::newRow("placeholder") << "  " << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("negative is no number") << "-3" << 0;
    QTest::newRow("too large") << "99999999999999999999" << INT_MAX;
}

void TestOutlookText::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(OutlookText::leadingNumber(text), expected);
}

void TestOutlookText::quoteText()
{
    QCOMPARE(QuoteText("2026/12/17 12:00 AM"), QStringLiteral("\"2026/12/17 12:00 AM\""));
    QCOMPARE(QuoteText(""), QStringLiteral("\"\""));
}

QTEST_GUILESS_MAIN(TestOutlookText)
#include "test_outlook_text.moc"
