#include "outlook/outlook_access.h"
#include "outlook/outlook_text.h"

#include <QtTest>

class TestOutlookText : public QObject
{
    Q_OBJECT

private slots:
    void cutMarkup_data();
    void cutMarkup();
    void firstCharacters_data();
    void firstCharacters();
    void positionText_data();
    void positionText();
    void leadingNumber_data();
    void leadingNumber();
    void quoteText();
};

void TestOutlookText::cutMarkup_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << "a&amp;b<br/>" << 12 << "a&amp;b<br/>";
    QTest::newRow("plain text") << "abcdef" << 4 << "abcd";
    QTest::newRow("inside an entity") << "abc&amp;def" << 5 << "abc";
    QTest::newRow("after an entity") << "abc&amp;def" << 8 << "abc&amp;";
    QTest::newRow("inside an empty tag") << "ab<br/>cd" << 4 << "ab";
    QTest::newRow("after an empty tag") << "ab<br/>cd" << 7 << "ab<br/>";
    QTest::newRow("open element closed") << "<b>Smith</b><br/>" << 10 << "<b>Smi</b>";
    QTest::newRow("closing tag would not fit") << "<b>Smith</b><br/>" << 7 << "<b></b>";
    QTest::newRow("after a fragment") << "<b>Smith</b><br/>Title: x<br/>" << 20 << "<b>Smith</b><br/>Tit";
    QTest::newRow("nested") << "<small>Subject: a<br/><b>bold text</b></small>" << 40
                            << "<small>Subject: a<br/><b>bol</b></small>";
    QTest::newRow("entity inside element") << "<small>x&lt;y</small>" << 18 << "<small>x</small>";
    QTest::newRow("unclosed entity at the end") << "ab&amp" << 4 << "ab";
    QTest::newRow("surrogate pair is one character") << "a\U0001F600b" << 2 << "a\U0001F600";
    QTest::newRow("limit zero") << "<b>x</b>" << 0 << "";
}

void TestOutlookText::cutMarkup()
{
    QFETCH(QString, markup);
    QFETCH(int, limit);
    QFETCH(QString, expected);
    const QString cut = OutlookText::cutMarkup(markup, limit);
    QCOMPARE(cut, expected);
    QVERIFY(OutlookText::characterCount(cut) <= limit);
}

void TestOutlookText::firstCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shorter") << "abc" << 50 << "abc";
    QTest::newRow("accents are one character") << "ééééé" << 3 << "ééé";
    QTest::newRow("pair kept whole") << "\U0001F600\U0001F600\U0001F600" << 2 << "\U0001F600\U0001F600";
    QTest::newRow("empty") << "" << 50 << "";
}

void TestOutlookText::firstCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(OutlookText::firstCharacters(text, count), expected);
}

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
