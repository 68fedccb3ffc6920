#include "base/plain_text.h"
#include "wml/deck_text.h"

#include <QtTest>

class TestDeckText : public QObject
{
    Q_OBJECT

private slots:
    void cut_data();
    void cut();
};

void TestDeckText::cut_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("cut");
    QTest::newRow("fits") << "a&amp;b<br/>" << 12 << "a&amp;b<br/>" << false;
    QTest::newRow("short enough") << "abc" << 3 << "abc" << false;
    QTest::newRow("plain text") << "abcdef" << 4 << "abcd" << true;
    QTest::newRow("inside an entity") << "abc&amp;def" << 5 << "abc" << true;
    QTest::newRow("after an entity") << "abc&amp;def" << 8 << "abc&amp;" << true;
    QTest::newRow("inside an empty tag") << "ab<br/>cd" << 4 << "ab" << true;
    QTest::newRow("inside a line break") << "ab<br/>cd" << 5 << "ab" << true;
    QTest::newRow("after an empty tag") << "ab<br/>cd" << 7 << "ab<br/>" << true;
    QTest::newRow("open element closed") << "<b>Smith</b><br/>" << 10 << "<b>Smi</b>" << true;
    QTest::newRow("closing tag would not fit") << "<b>Smith</b><br/>" << 7 << "<b></b>" << true;
    QTest::newRow("after a fragment") << "<b>Smith</b><br/>Title: x<br/>" << 20 << "<b>Smith</b><br/>Tit" << true;
    QTest::newRow("nested") << "<small>Subject: a<br/><b>bold text</b></small>" << 40
                            << "<small>Subject: a<br/><b>bol</b></small>" << true;
    QTest::newRow("entity inside element") << "<small>x&lt;y</small>" << 18 << "<small>x</small>" << true;
    QTest::newRow("unclosed entity at the end") << "ab&amp" << 4 << "ab" << true;
    // An ampersand that no ";" closes is never taken: nothing of a broken
    // entity goes into the deck.
    QTest::newRow("lone ampersand") << "a&b" << 2 << "a" << true;
    // "$$" is the escaped dollar: half of it would start a variable.
    QTest::newRow("inside a dollar pair") << "ab$$cd" << 3 << "ab" << true;
    QTest::newRow("surrogate pair is one character") << "a\U0001F600b" << 2 << "a\U0001F600" << true;
    QTest::newRow("inside a surrogate pair") << "ab\U0001F600cd" << 3 << "ab\U0001F600" << true;
    QTest::newRow("limit zero") << "<b>x</b>" << 0 << "" << true;
}

void TestDeckText::cut()
{
    QFETCH(QString, markup);
    QFETCH(int, limit);
    QFETCH(QString, expected);
    QFETCH(bool, cut);
    bool wasCut = !cut;
    const QString kept = DeckText::cut(markup, limit, &wasCut);
    QCOMPARE(kept, expected);
    QCOMPARE(wasCut, cut);
    QVERIFY(PlainText::characterCount(kept) <= limit);
}

QTEST_GUILESS_MAIN(TestDeckText)
#include "test_deck_text.moc"
