#include "outlook_fixture.h"

namespace {

QString contactLink(const QString& position, const QString& shown, const QString& name)
{
    return QStringLiteral("<a href=\"/ocon?contp=") + position + QStringLiteral("\">") + shown +
           QStringLiteral(":</a>") + name + QStringLiteral("<br/>");
}

QString numbered(const QString& path, const QString& position, const QString& subject)
{
    return QStringLiteral("<a href=\"") + path + QStringLiteral("?caltp=") + position + QStringLiteral("\">") +
           position + QStringLiteral(":</a>") + subject + QStringLiteral("<br/>");
}

QString fileName(int number)
{
    return QStringLiteral("c%1").arg(number, 4, 10, QLatin1Char('0'));
}

const QString noMail = QStringLiteral("No new e-mails.<br/>");
const QString tasksHeading = QStringLiteral("<img alt=\"\" localsrc=\"document2\" src=\"\"/>Tasks list:<br/>");
const QString notesHeading = QStringLiteral("<img alt=\"\" localsrc=\"document2\" src=\"\"/>Note Headers:<br/>");

} // namespace

class TestItemLists : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_store = std::make_unique<OutlookFixture>(); }
    void cleanup() { m_store.reset(); }

    void contactFilter_data();
    void contactFilter();
    void contactAtPosition150();
    void contactsKeepWholeEntriesWithin2000Characters();
    void contactNamesCutTo50Characters();

    void unreadMails();
    void emptyInbox();
    void unreadMailAfter99ReadOnes();
    void mailsStopAt99Listed();

    void tasksSkipCompletedKeepingPositions();
    void openTasksPastPosition99();
    void notes();

    void storeNotAvailable();
    void listCardsCompile();

private:
    QStringList contactLines(const QString& filter)
    {
        return m_store->listLines([&](qint16 n) { m_store->bridge.WriteContactList(n, filter); });
    }
    QStringList mailLines()
    {
        return m_store->listLines([&](qint16 n) { m_store->bridge.WriteUnreadMailList(n); });
    }
    QStringList taskLines()
    {
        return m_store->listLines([&](qint16 n) { m_store->bridge.WriteTaskList(n); });
    }
    QStringList noteLines()
    {
        return m_store->listLines([&](qint16 n) { m_store->bridge.WriteNoteList(n); });
    }

    std::unique_ptr<OutlookFixture> m_store;
};

void TestItemLists::contactFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    const QString smith = contactLink("01", "01", "Smith, John");
    const QString tom = contactLink("02", "02", "Tom &amp; Jerry&apos;s &lt;b&gt;");
    const QString baker = contactLink("03", "03", "Baker, Anna");
    QTest::newRow("star lists all") << "*" << smith + tom + baker;
    QTest::newRow("empty lists all") << "" << smith + tom + baker;
    QTest::newRow("lower case finds Smith") << "smi" << smith;
    QTest::newRow("mixed case") << "bAK" << contactLink("03", "01", "Baker, Anna");
    QTest::newRow("inside the name") << "h, j" << smith;
    QTest::newRow("markup in the filter is plain text")
        << "&" << contactLink("02", "01", "Tom &amp; Jerry&apos;s &lt;b&gt;");
    QTest::newRow("no match") << "xyz"
                              << "";
    QTest::newRow("star inside is a letter") << "s*"
                                             << "";
}

void TestItemLists::contactFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    m_store->addNamedContact("c1", "Smith", "John");
    m_store->addContact("c2", {"FN:Tom & Jerry's <b>", "N:Tom & Jerry's <b>;;;;"});
    m_store->addNamedContact("c3", "Baker", "Anna");
    QCOMPARE(contactLines(filter), (QStringList{QString(), expected}));
}

// The link carries the position in the folder, the link text the match's number.
void TestItemLists::contactAtPosition150()
{
    for (int i = 1; i <= 160; ++i)
        m_store->addNamedContact(fileName(i), i == 150 ? "Zander" : i == 7 ? "Zoe" : "Miller", QString::number(i));
    QCOMPARE(contactLines("z"),
             (QStringList{QString(), contactLink("07", "01", "Zoe, 7") + contactLink("150", "02", "Zander, 150")}));
}

// A contacts entry takes more than 20 characters, so the budget ends the list
// before 99 entries: the line holds whole entries only and ends where the
// next one would have passed 2000 characters.
void TestItemLists::contactsKeepWholeEntriesWithin2000Characters()
{
    const QString name = QStringLiteral("R&D <team> \"quoted\" 'single' $5");
    for (int i = 1; i <= 80; ++i)
        m_store->addContact(fileName(i),
                            {QStringLiteral("FN:") + name + QString::number(i % 10),
                             QStringLiteral("N:") + name + QString::number(i % 10) + QStringLiteral(";;;;")});
    const QString line = contactLines("*").value(1);
    const QString one = contactLink("01", "01", WmlEscape(name + "1"));
    const int perEntry = one.size();
    QVERIFY(perEntry * 99 > 2000);
    QCOMPARE(line.size(), (2000 / perEntry) * perEntry);
    QVERIFY(line.startsWith(one));
    QVERIFY(line.endsWith("<br/>"));
    QCOMPARE(line.count("<a href="), 2000 / perEntry);
    QCOMPARE(line.count("</a>"), 2000 / perEntry);
}

void TestItemLists::contactNamesCutTo50Characters()
{
    // 60 characters, some of them outside the basic plane (two UTF-16 units each).
    QString name;
    for (int i = 0; i < 20; ++i)
        name += QStringLiteral("é\U0001F600x");
    m_store->addContact("c1", {QStringLiteral("FN:") + name});
    m_store->addContact("c2", {QStringLiteral("FN:") + QString(49, 'a') + QStringLiteral("&b")});
    QString cut;
    for (int i = 0; i < 16; ++i)
        cut += QStringLiteral("é\U0001F600x");
    cut += QStringLiteral("é\U0001F600");
    QCOMPARE(contactLines("*").value(1),
             contactLink("01", "01", cut) + contactLink("02", "02", QString(49, 'a') + QStringLiteral("&amp;")));
}

void TestItemLists::unreadMails()
{
    const QDateTime day(QDate(2026, 12, 17), QTime(14, 5));
    m_store->addMail("1700000001.a.host", day.addDays(-1), "Old & read", false);
    m_store->addMail("1700000002.b.host", day, "Tom <b> & \"Jerry\"", true);
    m_store->addMail("1700000003.c.host", day.addSecs(3600), QString(), true);
    const QString envelope = QStringLiteral("\"><img alt=\"->\" localsrc=\"envelope2\" src=\"\"/></a>");
    QCOMPARE(mailLines(), (QStringList{"Headers:<br/>",
                                       "<a href=\"/oeml?caltp=02" + envelope +
                                           "Tom &lt;b&gt; &amp; &quot;Jerry&quot; <small>@12-17 14:05</small><br/>",
                                       "<a href=\"/oeml?caltp=03" + envelope + " <small>@12-17 15:05</small><br/>"}));
}

void TestItemLists::emptyInbox()
{
    QCOMPARE(mailLines(), (QStringList{"Headers:<br/>", noMail}));
    m_store->addMail("1700000001.a.host", QDateTime(QDate(2026, 12, 1), QTime(8, 0)), "Read", false);
    QCOMPARE(mailLines(), (QStringList{"Headers:<br/>", noMail}));
}

// The 99 oldest messages are read: the unread one after them is still listed,
// linked by its position.
void TestItemLists::unreadMailAfter99ReadOnes()
{
    const QDateTime first(QDate(2026, 11, 1), QTime(8, 0));
    for (int i = 1; i <= 100; ++i)
        m_store->addMail(QStringLiteral("17000%1.m.host").arg(i, 5, 10, QLatin1Char('0')), first.addSecs(60 * i),
                         QStringLiteral("read %1").arg(i), false);
    m_store->addMail("1800000000.x.host", first.addDays(20), "Waiting", true);
    const QStringList lines = mailLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].startsWith("<a href=\"/oeml?caltp=101\"") && lines[1].contains("Waiting"), qPrintable(lines[1]));
}

void TestItemLists::mailsStopAt99Listed()
{
    const QDateTime first(QDate(2026, 11, 1), QTime(8, 0));
    for (int i = 1; i <= 150; ++i)
        m_store->addMail(QStringLiteral("17000%1.m.host").arg(i, 5, 10, QLatin1Char('0')), first.addSecs(60 * i),
                         QStringLiteral("mail %1").arg(i), i % 3 != 0);
    const QStringList lines = mailLines();
    QCOMPARE(lines.size(), 100);
    QVERIFY2(lines.last().startsWith("<a href=\"/oeml?caltp=148\""), qPrintable(lines.last()));
}

void TestItemLists::tasksSkipCompletedKeepingPositions()
{
    m_store->addTask("t1", {"SUMMARY:Call Anna"});
    m_store->addTask("t2", {"SUMMARY:Done already", "STATUS:COMPLETED", "PERCENT-COMPLETE:100"});
    m_store->addTask("t3", {"SUMMARY:Buy <milk> & eggs", "PERCENT-COMPLETE:50"});
    QCOMPARE(taskLines(), (QStringList{tasksHeading, numbered("/otsk", "01", "Call Anna"),
                                       numbered("/otsk", "03", "Buy &lt;milk&gt; &amp; eggs")}));
}

void TestItemLists::openTasksPastPosition99()
{
    for (int i = 1; i <= 100; ++i)
        m_store->addTask(fileName(i), {QStringLiteral("SUMMARY:done %1").arg(i), "PERCENT-COMPLETE:100"});
    for (int i = 101; i <= 210; ++i)
        m_store->addTask(fileName(i), {QStringLiteral("SUMMARY:open %1").arg(i)});
    const QStringList lines = taskLines();
    QCOMPARE(lines.size(), 100);
    QCOMPARE(lines[1], numbered("/otsk", "101", "open 101"));
    QCOMPARE(lines.last(), numbered("/otsk", "199", "open 199"));
}

void TestItemLists::notes()
{
    QCOMPARE(noteLines(), QStringList{notesHeading});
    m_store->addNote(fileName(1), {"DESCRIPTION:Shopping & more\\nmilk\\neggs"});
    m_store->addNote(fileName(2), {"DESCRIPTION:" + QString(60, 'x')});
    for (int i = 3; i <= 105; ++i)
        m_store->addNote(fileName(i), {QStringLiteral("DESCRIPTION:note %1").arg(i)});
    const QStringList lines = noteLines();
    QCOMPARE(lines.size(), 100);
    QCOMPARE(lines[1], numbered("/onot", "01", "Shopping &amp; more"));
    QCOMPARE(lines[2], numbered("/onot", "02", QString(50, 'x')));
    QCOMPARE(lines.last(), numbered("/onot", "99", "note 99"));
}

// A configured folder that is gone ends the writer after its first line.
void TestItemLists::storeNotAvailable()
{
    WriteSetting("Store", "Contacts", m_store->storePath("gone"));
    WriteSetting("Store", "Inbox", m_store->storePath("gone"));
    const qint16 number = FileTable::open(m_store->pagePath(), FileTable::Mode::WriteNew);
    QVERIFY_EXCEPTION_THROWN(m_store->bridge.WriteContactList(number, "*"), std::exception);
    QVERIFY_EXCEPTION_THROWN(m_store->bridge.WriteUnreadMailList(number), std::exception);
    FileTable::close(number);
    QCOMPARE(m_store->pageLines(), (QStringList{QString(), "Headers:<br/>"}));
}

// Each list, full of markup and cut at its limits, inside the card around it.
void TestItemLists::listCardsCompile()
{
    const QString tricky = QStringLiteral("R&D <b>\"x\"</b> 'y' $HOME ");
    for (int i = 1; i <= 120; ++i) {
        m_store->addContact(fileName(i), {"FN:" + tricky + QString(40, QChar(0x00e9 + i % 3))});
        m_store->addTask(fileName(i), {"SUMMARY:" + tricky});
        m_store->addNote(fileName(i), {"DESCRIPTION:" + tricky + "\\nsecond line"});
        m_store->addMail(QStringLiteral("17000%1.m.host").arg(i, 5, 10, QLatin1Char('0')),
                         QDateTime(QDate(2026, 12, 1), QTime(8, i % 60)), tricky, true);
    }
    using Writer = std::function<void(qint16)>;
    const Writer writers[] = {
        [&](qint16 n) { m_store->bridge.WriteContactList(n, "*"); },
        [&](qint16 n) { m_store->bridge.WriteUnreadMailList(n); },
        [&](qint16 n) { m_store->bridge.WriteTaskList(n); },
        [&](qint16 n) { m_store->bridge.WriteNoteList(n); },
    };
    for (const Writer& writer : writers) {
        m_store->listLines([&](qint16 n) {
            FileTable::writeLine(n, Wml::prologueXml);
            FileTable::writeLine(n, Wml::prologueDoctype);
            FileTable::writeLine(n, QStringLiteral("<wml>"));
            FileTable::writeLine(n, Wml::inputCardOpening(QStringLiteral("Zorbel Contacts")));
            Wml::writePlainBack(n);
            FileTable::writeLine(n, QStringLiteral(" <p>"));
            writer(n);
            FileTable::writeLine(n, Wml::mainAboutLinks);
            FileTable::writeLine(n, QStringLiteral(" </p></card>"));
            FileTable::writeLine(n, QStringLiteral("</wml>"));
        });
        QVERIFY_DECK_COMPILES(*m_store);
    }
}

QTEST_GUILESS_MAIN(TestItemLists)
#include "test_item_lists.moc"
