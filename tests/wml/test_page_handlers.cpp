// The eleven page handlers: which routine each calls with which values, the
// containment of errors and the mailbox PIN check.

#include "base/pin_guard.h"
#include "wml_fixture.h"

#include <QtTest>

class TestPageHandlers : public QObject
{
    Q_OBJECT

private slots:
    void callsTheRoutineOfItsRoute_data();
    void callsTheRoutineOfItsRoute();
    void pagePathWithoutTrailingSeparator();
    void pagePathIsTheFileTheSenderOpens();
    void twoSlotsTwoPageFiles();
    void containment_data();
    void containment();
    void withoutRoutinesTheAnswerIsAnErrorCard();
    void oldPageFileNeverAnswers();
    void connectionClosedDuringTheRoutine();
    void newConnectionKeepsItsPageFile();
    void mailboxAccount();
    void mailboxPosition();
    void mailboxWrongPin();
    void mailboxWithoutOwnPin_data();
    void mailboxWithoutOwnPin();
};

namespace {

bool callHandler(WmlPages& pages, const QString& handler, qint16 index, QString& pageFile, const QString& query)
{
    using Handler = bool (WmlPages::*)(qint16, QString&, const QString&);
    static const QHash<QString, Handler> handlers = {
        {"ServeLaunchCommand", &WmlPages::ServeLaunchCommand}, {"ServeMailbox", &WmlPages::ServeMailbox},
        {"ServeAddMeeting", &WmlPages::ServeAddMeeting},       {"ServeAddTask", &WmlPages::ServeAddTask},
        {"ServeAddContact", &WmlPages::ServeAddContact},       {"ServeAddNote", &WmlPages::ServeAddNote},
        {"ServeCalendar", &WmlPages::ServeCalendar},           {"ServeTaskDetail", &WmlPages::ServeTaskDetail},
        {"ServeNoteDetail", &WmlPages::ServeNoteDetail},       {"ServeContactDetail", &WmlPages::ServeContactDetail},
        {"ServeMailDetail", &WmlPages::ServeMailDetail},
    };
    return (pages.*handlers.value(handler))(index, pageFile, query);
}

const QByteArray invalidPinDeck =
    templateOpening("Invalid PIN") +
    "<p>Invalid PIN code.<br/>\r\n"
    "<a href=\"/pop3\">Back</a> <a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>\r\n"
    "</p></card>\r\n"
    "</wml>\r\n";

const QByteArray mailboxSettings = "[Main]\n"
                                   "POP3_Title_1=Home\nPOP3_Server_1=pop.example:1110\nPOP3_User_1=ann\n"
                                   "POP3_Pass_1=s3cret\nPOP3_PIN_1=4711\n"
                                   "POP3_Title_2=Work\nPOP3_Server_2=mail.example\nPOP3_User_2=bob\n"
                                   "POP3_Pass_2=pw\n";

} // namespace

void TestPageHandlers::callsTheRoutineOfItsRoute_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QStringList>("arguments");
    const QString none;
    QTest::newRow("task detail") << "ServeTaskDetail"
                                 << "caltp=07"
                                 << "Get_otsk" << QStringList{"07", none};
    QTest::newRow("task detail, no query") << "ServeTaskDetail"
                                           << ""
                                           << "Get_otsk" << QStringList{"  ", " "};
    QTest::newRow("contact detail") << "ServeContactDetail"
                                    << "contp=123"
                                    << "Get_ocon" << QStringList{"123", none};
    QTest::newRow("mail detail") << "ServeMailDetail"
                                 << "caltp=03"
                                 << "Get_oeml" << QStringList{"03", none};
    QTest::newRow("note detail") << "ServeNoteDetail"
                                 << "caltp=11"
                                 << "Get_onot" << QStringList{"11", none};
    QTest::newRow("calendar") << "ServeCalendar"
                              << "caltp=W&dat=12%2F17"
                              << "Get_ocal" << QStringList{"W", "12/17/2026"};
    QTest::newRow("add task") << "ServeAddTask"
                              << "caltp=Buy milk&dat=two litres&pin=42"
                              << "add_tsk" << QStringList{"Buy milk", "two litres", "42"};
    QTest::newRow("add note") << "ServeAddNote"
                              << "caltp=Call back&dat=after lunch"
                              << "addnot" << QStringList{"Call back", "after lunch", none};
    QTest::newRow("add meeting") << "ServeAddMeeting"
                                 << "caltp=Review&dat=261217&tim=0930&dur=60&rem=15&pin=42"
                                 << "add_cal" << QStringList{"Review", "261217", "0930", "60", "15", "42"};
    QTest::newRow("add contact") << "ServeAddContact"
                                 << "caltp=Ann&dat=ACME&eml=a@b&hom=1&bus=2&pag=3&pin=9"
                                 << "add_con" << QStringList{"Ann", "ACME", "a@b", "1", "2", "3", "9"};
    QTest::newRow("launch") << "ServeLaunchCommand"
                            << "caltp=3"
                            << "get_comd" << QStringList{"3", none, none};
    QTest::newRow("launch with parameter") << "ServeLaunchCommand"
                                           << "caltp=3&par=x y&pin=77"
                                           << "get_comd" << QStringList{"3", "x y", "77"};
}

void TestPageHandlers::callsTheRoutineOfItsRoute()
{
    QFETCH(QString, handler);
    QFETCH(QString, query);
    QFETCH(QString, routine);
    QFETCH(QStringList, arguments);
    PagesFixture fixture;
    ClientSlotsForTests::of(fixture.server)[2].Serial = 77;
    bool pageFileOpenDuringCall = false;
    fixture.routines.during = [&] {
        pageFileOpenDuringCall = FileTable::file(fixture.server.connections().ClientSlots()[2].FileNumber) != nullptr;
    };
    QString pageFile = QStringLiteral("/xxxx2.tmp");

    QCOMPARE(callHandler(fixture.pages, handler, 2, pageFile, query), false);

    QCOMPARE(fixture.routines.calls.size(), size_t(1));
    const RecordedCall& call = fixture.routines.calls.front();
    QCOMPARE(call.name, routine);
    QCOMPARE(call.arguments, arguments);
    QCOMPARE(call.pagePath, fixture.path(QStringLiteral("/xxxx2.tmp")));
    QCOMPARE(pageFile, call.pagePath);
    // While the routine runs, the slot holds the open page file made for the answer.
    QVERIFY(pageFileOpenDuringCall);
    if (handler.startsWith(QLatin1String("ServeAdd")) || handler == QLatin1String("ServeLaunchCommand")) {
        QCOMPARE(call.request.index, qint16(2));
        QCOMPARE(call.request.serial, quint32(77));
    }
    QCOMPARE(fixture.server.connections().ClientSlots()[2].FileNumber, qint16(0));
    QCOMPARE(FileTable::openCount(), 0);
    QVERIFY(fixture.bytes(QStringLiteral("/xxxx2.tmp")).endsWith("</wml>\r\n"));
}

void TestPageHandlers::pagePathWithoutTrailingSeparator()
{
    PagesFixture fixture;
    fixture.server.setup().setPageDirectory(fixture.site.path());
    QString pageFile = QStringLiteral("/ocal1.tmp");
    fixture.pages.ServeCalendar(1, pageFile, QStringLiteral("caltp=D&dat=01/02"));
    QCOMPARE(pageFile, fixture.site.path() + QStringLiteral("/ocal1.tmp"));
    QVERIFY(fixture.exists(QStringLiteral("/ocal1.tmp")));
}

// The page directory box may hold blanks around the folder: the handler
// writes its page where the sender looks for it.
void TestPageHandlers::pagePathIsTheFileTheSenderOpens()
{
    PagesFixture fixture;
    fixture.server.setup().setPageDirectory(QStringLiteral(" ") + fixture.site.path() + QStringLiteral("/ "));
    QString pageFile = QStringLiteral("/ocal1.tmp");
    fixture.pages.ServeCalendar(1, pageFile, QStringLiteral("caltp=D&dat=01/02"));
    QCOMPARE(pageFile, fixture.site.path() + QStringLiteral("/ocal1.tmp"));
    QCOMPARE(pageFile, fixture.server.pageFilePath(QStringLiteral("/ocal1.tmp")));
    QVERIFY(fixture.exists(QStringLiteral("/ocal1.tmp")));
}

void TestPageHandlers::twoSlotsTwoPageFiles()
{
    PagesFixture fixture;
    QString first = QStringLiteral("/ocal1.tmp");
    QString second = QStringLiteral("/ocal2.tmp");
    fixture.pages.ServeCalendar(1, first, QStringLiteral("caltp=D&dat=01/02"));
    fixture.pages.ServeCalendar(2, second, QStringLiteral("caltp=M&dat=03/04"));
    QCOMPARE(fixture.siteFiles(), (QStringList{"ocal1.tmp", "ocal2.tmp"}));
    QVERIFY(fixture.bytes(QStringLiteral("/ocal1.tmp")).contains("D|01/02/2026"));
    QVERIFY(fixture.bytes(QStringLiteral("/ocal2.tmp")).contains("M|03/04/2026"));
}

// A routine that fails, before writing or part-way, is answered with a whole
// error card naming the failure; the log line says what happened.
void TestPageHandlers::containment_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QByteArray>("deck");
    QTest::addColumn<bool>("logged");
    QTest::newRow("fails before writing")
        << int(FakeRoutines::Behaviour::Throw) << errorCardDeck("Outlook is not available") << true;
    QTest::newRow("fails after the opening")
        << int(FakeRoutines::Behaviour::WriteThenThrow) << errorCardDeck("Outlook stopped answering") << true;
    QTest::newRow("deck under its own file number") << int(FakeRoutines::Behaviour::WriteDeck) << QByteArray() << false;
}

void TestPageHandlers::containment()
{
    QFETCH(int, behaviour);
    QFETCH(QByteArray, deck);
    QFETCH(bool, logged);
    PagesFixture fixture;
    fixture.routines.behaviour = FakeRoutines::Behaviour(behaviour);
    QString pageFile = QStringLiteral("/acal1.tmp");

    QCOMPARE(fixture.pages.ServeAddMeeting(1, pageFile, QStringLiteral("caltp=x&dat=1&tim=2&dur=3&rem=4&pin=5")),
             false);

    QVERIFY(fixture.exists(QStringLiteral("/acal1.tmp")));
    if (!deck.isEmpty())
        QCOMPARE(fixture.bytes(QStringLiteral("/acal1.tmp")), deck);
    QVERIFY_WELL_FORMED_DECK(fixture.bytes(QStringLiteral("/acal1.tmp")));
    QCOMPARE(fixture.server.connections().ClientSlots()[1].FileNumber, qint16(0));
    QCOMPARE(FileTable::openCount(), 0);
    QCOMPARE(fixture.server.log().text().contains(QStringLiteral("/acal1.tmp not completed")), logged);
}

void TestPageHandlers::withoutRoutinesTheAnswerIsAnErrorCard()
{
    TestEnvironment env;
    QTemporaryDir site;
    WapServer server;
    server.setup().setPageDirectory(site.path() + QLatin1Char('/'));
    ClientSlotsForTests::of(server).resize(2);
    PinGuard pins;
    WmlPages pages(server, pins, nullptr, nullptr, nullptr);
    QString pageFile = QStringLiteral("/oeml1.tmp");
    QCOMPARE(pages.ServeMailDetail(1, pageFile, QStringLiteral("caltp=01")), false);
    QFile deck(site.filePath(QStringLiteral("oeml1.tmp")));
    QVERIFY(deck.open(QIODevice::ReadOnly));
    QCOMPARE(deck.readAll(), errorCardDeck("the module routines are not available"));
    QCOMPARE(FileTable::openCount(), 0);
}

void TestPageHandlers::oldPageFileNeverAnswers()
{
    PagesFixture fixture;
    QFile old(fixture.path(QStringLiteral("/onot1.tmp")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("another phone's note\r\n");
    old.close();
    fixture.routines.behaviour = FakeRoutines::Behaviour::Throw;
    QString pageFile = QStringLiteral("/onot1.tmp");
    fixture.pages.ServeNoteDetail(1, pageFile, QStringLiteral("caltp=01"));
    QCOMPARE(fixture.bytes(QStringLiteral("/onot1.tmp")), errorCardDeck("Outlook is not available"));
}

void TestPageHandlers::connectionClosedDuringTheRoutine()
{
    PagesFixture fixture;
    ClientSlotTable& table = ClientSlotsForTests::of(fixture.server);
    table[2].Serial = 5;
    table[2].RequestState = ClientSlot::HeaderReadyNoFile;
    fixture.routines.during = [&] {
        ResetClientSlot(table, 2);
        table[2].Serial = 6;
    };
    QString pageFile = QStringLiteral("/pop32.tmp");
    fixture.env.writeSettings(mailboxSettings);

    QCOMPARE(fixture.pages.ServeMailbox(2, pageFile, QStringLiteral("caltp=1&pin=4711")), true);

    QVERIFY(!fixture.exists(QStringLiteral("/pop32.tmp")));
    QCOMPARE(int(table[2].RequestState), int(ClientSlot::Idle));
    QCOMPARE(FileTable::openCount(), 0);
}

void TestPageHandlers::newConnectionKeepsItsPageFile()
{
    PagesFixture fixture;
    fixture.routines.during = [&] {
        ClientSlot& slot = ClientSlotsForTests::of(fixture.server)[2];
        slot.Serial += 1;
        slot.RequestPath = QStringLiteral("/pop32.tmp");
    };
    fixture.env.writeSettings(mailboxSettings);
    QString pageFile = QStringLiteral("/pop32.tmp");
    QCOMPARE(fixture.pages.ServeMailbox(2, pageFile, QStringLiteral("caltp=1&pin=4711")), true);
    QVERIFY(fixture.exists(QStringLiteral("/pop32.tmp")));
}

void TestPageHandlers::mailboxAccount()
{
    PagesFixture fixture;
    fixture.env.writeSettings(mailboxSettings);
    QString pageFile = QStringLiteral("/pop31.tmp");
    QCOMPARE(fixture.pages.ServeMailbox(1, pageFile, QStringLiteral("caltp=01&pin=4711")), false);
    QCOMPARE(fixture.routines.lastName(), QStringLiteral("get_pop3"));
    QCOMPARE(fixture.routines.lastArguments(), (QStringList{"pop.example:1110", "ann", "s3cret", "01"}));
}

void TestPageHandlers::mailboxPosition()
{
    PagesFixture fixture;
    fixture.env.writeSettings(mailboxSettings);
    QString pageFile = QStringLiteral("/pop31.tmp");
    fixture.pages.ServeMailbox(1, pageFile, QStringLiteral("caltp=1&pin=4711&poppos=5"));
    QCOMPARE(fixture.routines.lastName(), QStringLiteral("get_pop3_mail"));
    QCOMPARE(fixture.routines.lastArguments(), (QStringList{"pop.example:1110", "ann", "s3cret", "1", "5"}));
}

void TestPageHandlers::mailboxWrongPin()
{
    PagesFixture fixture;
    fixture.env.writeSettings(mailboxSettings);
    fixture.server.setup().setPinCode(QStringLiteral("4711"));
    QString pageFile = QStringLiteral("/pop31.tmp");
    QCOMPARE(fixture.pages.ServeMailbox(1, pageFile, QStringLiteral("caltp=1&pin=4712&poppos=1")), false);
    QVERIFY(fixture.routines.calls.empty());
    QCOMPARE(fixture.bytes(QStringLiteral("/pop31.tmp")), invalidPinDeck);
    QCOMPARE(FileTable::openCount(), 0);
}

void TestPageHandlers::mailboxWithoutOwnPin_data()
{
    QTest::addColumn<QString>("mainPin");
    QTest::addColumn<QString>("sentPin");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("main PIN empty, empty PIN") << ""
                                               << "" << false;
    QTest::newRow("main PIN empty, any PIN") << ""
                                             << "1234" << false;
    QTest::newRow("main PIN given") << "2468"
                                    << "2468" << true;
    QTest::newRow("main PIN wrong") << "2468"
                                    << "2469" << false;
    QTest::newRow("main PIN, nothing sent") << "2468"
                                            << "" << false;
}

void TestPageHandlers::mailboxWithoutOwnPin()
{
    QFETCH(QString, mainPin);
    QFETCH(QString, sentPin);
    QFETCH(bool, accepted);
    PagesFixture fixture;
    fixture.env.writeSettings(mailboxSettings);
    fixture.server.setup().setPinCode(mainPin);
    QString pageFile = QStringLiteral("/pop31.tmp");
    fixture.pages.ServeMailbox(1, pageFile, QStringLiteral("caltp=2&pin=") + sentPin);
    QCOMPARE(fixture.routines.lastName(), accepted ? QStringLiteral("get_pop3") : QString());
    QCOMPARE(fixture.bytes(QStringLiteral("/pop31.tmp")) == invalidPinDeck, !accepted);
}

QTEST_GUILESS_MAIN(TestPageHandlers)
#include "test_page_handlers.moc"
