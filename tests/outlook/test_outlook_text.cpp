#include "outlook/outlook_access.h"
#include "outlook/outlook_text.h"

#include <QtTest>

class TestOutlookText : public QObject
{
    Q_OBJECT

private slots:
    void positionText_data();
    void positionText();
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

void TestOutlookText::quoteText()
{
    QCOMPARE(QuoteText("2026/12/17 12:00 AM"), QStringLiteral("\"2026/12/17 12:00 AM\""));
    QCOMPARE(QuoteText(""), QStringLiteral("\"\""));
}

QTEST_GUILESS_MAIN(TestOutlookText)
#include "test_outlook_text.moc"
