#include "base/plain_text.h"
#include "outlook/item_formatters.h"
#include "outlook/outlook_access.h"
#include "outlook_fixture.h"

#include <QLocale>

namespace {

// The lines of a detail card around its detail lines.
QStringList cardAround(const QString& title, const QStringList& middle, const QString& closing)
{
    return QStringList{Wml::prologueXml,
                       Wml::prologueDoctype,
                       "<wml>",
                       "<card id=\"s1b1\" title=\"" + title + "\">",
                       "<do type=\"prev\" label=\"Back\">",
                       "<prev/>",
                       "</do><p>"} +
           middle + QStringList{closing, "</p></card>", "</wml>"};
}

const QString contactClosing =
    QStringLiteral("<a href=\"/ocon\">Back</a> <a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>");
const QString mailClosing =
    QStringLiteral("<a href=\"/oeml\">Back</a> <a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>");
const QString taskClosing =
    QStringLiteral("<a href=\"/otsk\">back</a> / <a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>");
const QString noteClosing =
    QStringLiteral("<a href=\"/onot\">back</a> / <a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>");

// The first item of a folder, as the detail cards walk it.
template <class Kind> std::shared_ptr<const Kind> firstItem(int folder, const QString& sortKey)
{
    Items items = OpenOutlookItems(folder, sortKey);
    return std::dynamic_pointer_cast<const Kind>(items.GetFirst());
}

// A cut text ends outside every entity and tag.
bool endsOutsideMarkup(const QString& text)
{
    return text.lastIndexOf('&') <= text.lastIndexOf(';') && text.lastIndexOf('<') <= text.lastIndexOf('>');
}

QString fileName(int number)
{
    return QStringLiteral("i%1").arg(number, 4, 10, QLatin1Char('0'));
}

} // namespace

class TestDetailCards : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_store = std::make_unique<OutlookFixture>(); }
    void cleanup() { m_store.reset(); }

    void contactFragments_data();
    void contactFragments();
    void contactCardCutSafely();
    void mailFragments();
    void mailCardCutSafely();
    void taskFragments();
    void taskWithoutDates();
    void noteFragments();

    void cardShowsTheListedPosition();
    void indexWithoutItem_data();
    void indexWithoutItem();
    void noParameters();
    void noteHeadingEscaped();
    void everyCardCompiles();
    void storeNotAvailable();

private:
    std::unique_ptr<OutlookFixture> m_store;
};

void TestDetailCards::contactFragments_data()
{
    QTest::addColumn<QStringList>("vcard");
    QTest::addColumn<QString>("expected");
    QTest::newRow("last name only") << QStringList{"FN:Smith", "N:Smith;;;;"} << "<b>Smith</b><br/>";
    QTest::newRow("every field")
        << QStringList{"FN:Dr. John Smith",       "N:Smith;John;;Dr.;",      "TITLE:Manager & <Chief>",
                       "ORG:Acme $ Co",           "TEL;TYPE=WORK,VOICE:111", "TEL;TYPE=WORK,FAX:222",
                       "TEL;TYPE=HOME,VOICE:333", "TEL;TYPE=HOME,VOICE:444", "TEL;TYPE=CELL:555",
                       "TEL;TYPE=PAGER:666",      "URL:http://example.org/"}
        << "<b>Smith</b><br/><b>John</b><br/>Title: Manager &amp; &lt;Chief&gt;<br/>Title: Dr.<br/>"
           "Company: Acme $$ Co<br/>BN:111<br/>BFX:222<br/>HN:333<br/>H2N:444<br/>MN:555<br/>Page:666<br/>"
           "Web:http://example.org/<br/>";
    QTest::newRow("nothing but a full name") << QStringList{"FN:Anna"} << "<b>Anna</b><br/>";
    QTest::newRow("an empty name") << QStringList{"FN:Anna", "N:;;;;"} << "<b>Anna</b><br/>";
    QTest::newRow("an empty name, FN in two words")
        << QStringList{"FN:Erika Mustermann", "N:;;;;"} << "<b>Mustermann</b><br/><b>Erika</b><br/>";
    QTest::newRow("a firm without a name") << QStringList{"FN:", "ORG:ACME Corp."} << "Company: ACME Corp.<br/>";
}

void TestDetailCards::contactFragments()
{
    QFETCH(QStringList, vcard);
    QFETCH(QString, expected);
    m_store->addContact("c1", vcard);
    const auto contact = firstItem<ContactItem>(olFolderContacts, OutlookAccess::startKey);
    QVERIFY(contact);
    QCOMPARE(FormatContactCard(*contact), expected);
}

// A company name of 2400 characters full of "&": the card text ends at a
// whole fragment or a whole entity, within 2000 characters, its bold
// elements closed.
void TestDetailCards::contactCardCutSafely()
{
    m_store->addContact("c1", {"FN:A B", "N:B;A;;;", "ORG:" + QString("Tom & Jerry ").repeated(200)});
    const QString text = FormatContactCard(*firstItem<ContactItem>(olFolderContacts, OutlookAccess::startKey));
    QVERIFY(PlainText::characterCount(text) <= 2000);
    QVERIFY(text.size() > 1990);
    QVERIFY(text.startsWith("<b>B</b><br/><b>A</b><br/>Company: Tom &amp; Jerry"));
    QVERIFY2(endsOutsideMarkup(text), qPrintable(text.right(20)));
    m_store->bridge.Get_ocon("01", QString(), m_store->pagePath());
    QVERIFY_DECK_COMPILES(*m_store);
}

void TestDetailCards::mailFragments()
{
    m_store->addMail("1700000001.a.host", QDateTime(QDate(2026, 12, 17), QTime(9, 0)), "Lunch & <more>", true,
                     "Dear Anna,\r\nsee you $5");
    m_store->addMail("1700000002.b.host", QDateTime(QDate(2026, 12, 17), QTime(10, 0)), QString(), false, "x");
    Items items = OpenOutlookItems(olFolderInbox, OutlookAccess::receivedTimeKey);
    const ItemRef first = items.GetFirst();
    const ItemRef second = items.GetNext();
    const QString size = QString::number(first->GetProperty("Size").toLongLong());
    QVERIFY(size.toInt() > 100);
    QCOMPARE(FormatMailCard(*first), "<small>Subject: Lunch &amp; &lt;more&gt;<br/>Size: " + size +
                                         "<br/>Dear Anna,\r\nsee you $$5</small><br/>");
    // Without a subject the size and the closing still come, inside their small block.
    QCOMPARE(FormatMailCard(*second),
             "<small>Size: " + QString::number(second->GetProperty("Size").toLongLong()) + "<br/>x</small><br/>");
}

void TestDetailCards::mailCardCutSafely()
{
    m_store->addMail("1700000001.a.host", QDateTime(QDate(2026, 12, 17), QTime(9, 0)), "Long", true,
                     QString("a<b & c ").repeated(300));
    m_store->bridge.Get_oeml("01", QString(), m_store->pagePath());
    const QString text = m_store->pageLines().value(8);
    QVERIFY(PlainText::characterCount(text) <= 2000);
    QVERIFY(text.size() > 1980);
    QVERIFY(text.endsWith("</small>"));
    QVERIFY_DECK_COMPILES(*m_store);
}

void TestDetailCards::taskFragments()
{
    m_store->addTask("t1", {"SUMMARY:Call <Anna> & Bob", "DESCRIPTION:first & line\\nsecond line",
                            "DTSTART:20261217T000000", "DUE:20261220T093000", "PERCENT-COMPLETE:40"});
    const auto task = firstItem<TaskItem>(olFolderTasks, OutlookAccess::startKey);
    const QLocale locale = QLocale::system();
    QCOMPARE(FormatTaskCard(*task),
             "Call &lt;Anna&gt; &amp; Bob<br/><small>first &amp; line<br/>second line</small><br/>Start:" +
                 locale.toString(QDate(2026, 12, 17), QLocale::ShortFormat) +
                 "<br/>Due:" + locale.toString(QDate(2026, 12, 20), QLocale::ShortFormat) + " " +
                 locale.toString(QTime(9, 30), QLocale::ShortFormat) + "<br/>% Complete:40<br/>");
}

// Without dates and finished: the subject line alone; dates 3000 days or more
// ahead count as none.
void TestDetailCards::taskWithoutDates()
{
    m_store->addTask("t1", {"SUMMARY:Filed", "PERCENT-COMPLETE:100", "STATUS:COMPLETED"});
    m_store->addTask("t2", {"SUMMARY:Far", "DUE:20360101T000000", "PERCENT-COMPLETE:0"});
    Items items = OpenOutlookItems(olFolderTasks, OutlookAccess::startKey);
    QCOMPARE(FormatTaskCard(*items.GetFirst()->as<TaskItem>()), QStringLiteral("Filed<br/>"));
    QCOMPARE(FormatTaskCard(*items.GetNext()->as<TaskItem>()), QStringLiteral("Far<br/>% Complete:0<br/>"));
}

void TestDetailCards::noteFragments()
{
    m_store->addNote("n1", {"DESCRIPTION:Tom & Jerry\\nsecond"});
    m_store->addNote("n2", {"DESCRIPTION:" + QString("x&y\\n").repeated(500)});
    m_store->addNote("n3", {"SUMMARY:"});
    Items items = OpenOutlookItems(olFolderNotes, OutlookAccess::startKey);
    QCOMPARE(FormatNoteCard(*items.GetFirst()->as<NoteItem>()),
             QStringLiteral("<small>Tom &amp; Jerry<br/>second</small><br/>"));
    const QString cut = FormatNoteCard(*items.GetNext()->as<NoteItem>());
    QVERIFY(cut.startsWith("<small>x&amp;y<br/>x&amp;y"));
    QVERIFY(cut.endsWith("</small><br/>"));
    const QString inner = cut.mid(7, cut.size() - 7 - 13);
    QVERIFY(PlainText::characterCount(inner) <= 2000 && inner.size() > 1990);
    QVERIFY2(endsOutsideMarkup(inner), qPrintable(inner.right(12)));
    QCOMPARE(FormatNoteCard(*items.GetNext()->as<NoteItem>()), QString());
}

// The third match of a search links to its folder position; the card for
// that position shows that same contact. A task list's gap works the same way.
void TestDetailCards::cardShowsTheListedPosition()
{
    for (int i = 1; i <= 12; ++i)
        m_store->addNamedContact(fileName(i), i % 4 == 0 ? QStringLiteral("Miller%1").arg(i) : "Other",
                                 QString::number(i));
    const QString list = m_store->listLines([&](qint16 n) { m_store->bridge.WriteContactList(n, "mill"); }).value(1);
    const int at = list.indexOf("\">03:");
    QVERIFY(at > 0);
    const QString position = list.mid(list.lastIndexOf("contp=", at) + 6, at - list.lastIndexOf("contp=", at) - 6);
    QCOMPARE(position, QStringLiteral("12"));
    m_store->bridge.Get_ocon(position, QString(), m_store->pagePath());
    QCOMPARE(
        m_store->pageLines(),
        cardAround("Online Contacts", {"Contact detail:<br/>", "<b>Miller12</b><br/><b>12</b><br/>"}, contactClosing));

    m_store->addTask(fileName(1), {"SUMMARY:open"});
    m_store->addTask(fileName(2), {"SUMMARY:done", "PERCENT-COMPLETE:100"});
    m_store->addTask(fileName(3), {"SUMMARY:later"});
    QVERIFY(m_store->listLines([&](qint16 n) { m_store->bridge.WriteTaskList(n); })
                .contains("<a href=\"/otsk?caltp=03\">03:</a>later<br/>"));
    m_store->bridge.Get_otsk("03", QString(), m_store->pagePath());
    QCOMPARE(m_store->pageLines(), cardAround("Zorbel Tasks", {"later<br/>% Complete:0<br/>"}, taskClosing));
}

void TestDetailCards::indexWithoutItem_data()
{
    QTest::addColumn<QString>("index");
    QTest::newRow("zero") << "00";
    QTest::newRow("past the end") << "03";
    QTest::newRow("not a number") << "x1";
    QTest::newRow("empty") << "";
    QTest::newRow("huge") << "99999999999";
}

void TestDetailCards::indexWithoutItem()
{
    QFETCH(QString, index);
    m_store->addMail("1700000001.a.host", QDateTime(QDate(2026, 12, 17), QTime(9, 0)), "One", true);
    m_store->addMail("1700000002.b.host", QDateTime(QDate(2026, 12, 17), QTime(9, 5)), "Two", true);
    m_store->bridge.Get_oeml(index, QString(), m_store->pagePath());
    QCOMPARE(m_store->pageLines(), cardAround("Zorbel E-mails", {QString()}, mailClosing));
}

void TestDetailCards::noParameters()
{
    m_store->addNamedContact("c1", "Smith", "John");
    m_store->addTask("t1", {"SUMMARY:open"});
    m_store->addNote("n1", {"DESCRIPTION:note"});
    m_store->bridge.Get_ocon("  ", " ", m_store->pagePath());
    QCOMPARE(m_store->pageLines(),
             cardAround("Online Contacts", {"Contact detail:<br/>", "no parameters sent<br/>"}, contactClosing));
    m_store->bridge.Get_oeml("  ", " ", m_store->pagePath());
    QCOMPARE(m_store->pageLines(), cardAround("Zorbel E-mails", {QString(), "no parameters sent"}, mailClosing));
    m_store->bridge.Get_otsk("  ", " ", m_store->pagePath());
    QCOMPARE(m_store->pageLines(), cardAround("Zorbel Tasks", {"no parameters sent"}, taskClosing));
    m_store->bridge.Get_onot("  ", " ", m_store->pagePath());
    QCOMPARE(m_store->pageLines(), cardAround("Zorbel Notes", {"Note ID   :<br/>", "no parameters sent"}, noteClosing));
}

// The index text comes from the request: markup in it stays text.
void TestDetailCards::noteHeadingEscaped()
{
    m_store->addNote("n1", {"DESCRIPTION:a & b"});
    m_store->bridge.Get_onot("1<b>&x\"'$", QString(), m_store->pagePath());
    QCOMPARE(m_store->pageLines(),
             cardAround("Zorbel Notes",
                        {"Note ID 1&lt;b&gt;&amp;x&quot;&apos;$$:<br/>", "<small>a &amp; b</small><br/>"},
                        noteClosing));
    QVERIFY_DECK_COMPILES(*m_store);
}

void TestDetailCards::everyCardCompiles()
{
    const QString tricky = QStringLiteral("R&D <b>\"x\"</b> 'y' $HOME é\U0001F600");
    m_store->addContact("c1", {"FN:" + tricky, "N:" + tricky + ";" + tricky + ";;;", "TITLE:" + tricky, "ORG:" + tricky,
                               "TEL;TYPE=CELL:+49 (0) 555", "URL:http://example.org/?a=1&b=2"});
    m_store->addMail("1700000001.a.host", QDateTime(QDate(2026, 12, 17), QTime(9, 0)), tricky, true,
                     tricky + "\r\n" + tricky);
    m_store->addTask("t1", {"SUMMARY:" + tricky, "DESCRIPTION:" + tricky + "\\n" + tricky, "DUE:20261224T120000"});
    m_store->addNote("n1", {"DESCRIPTION:" + tricky + "\\n" + tricky});
    using Card = void (OutlookBridge::*)(const QString&, const QString&, const QString&);
    for (Card card :
         {&OutlookBridge::Get_ocon, &OutlookBridge::Get_oeml, &OutlookBridge::Get_otsk, &OutlookBridge::Get_onot}) {
        for (const char* index : {"01", "  ", "7"}) {
            (m_store->bridge.*card)(QString::fromLatin1(index), QString(), m_store->pagePath());
            QVERIFY_DECK_COMPILES(*m_store);
        }
    }
}

// A folder that is gone ends the card after its heading with an error for
// the page handler, which answers the error card in its place; the page
// file is closed as far as it was written.
void TestDetailCards::storeNotAvailable()
{
    WriteSetting("Store", "Contacts", m_store->storePath("gone"));
    QVERIFY_EXCEPTION_THROWN(m_store->bridge.Get_ocon("01", QString(), m_store->pagePath()), std::exception);
    const QStringList lines = m_store->rawPageLines();
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.last(), QStringLiteral("Contact detail:<br/>"));
}

QTEST_GUILESS_MAIN(TestDetailCards)
#include "test_detail_cards.moc"
