// The GET and POST route tables and the life of a page file, with recording
// card builders and page handlers behind the real listening server.
#include "deck_check.h"
#include "engine_harness.h"

#include "client_slots_for_tests.h"
#include "page_builders_double.h"
#include "platform/net/socket_component.h"

#include <stdexcept>
#include <sys/socket.h>

namespace {

struct BuilderCall
{
    QString routine;
    qint16 index = 0;
    QString pageFile;
    QString parameters;
};

// The name of every routine of the route table, as the program's code calls it.
QString routineName(RouteRoutine routine)
{
    static const std::pair<const char*, RouteRoutine> names[] = {
        {"Get_oabt_main", wmlRoutine<&WmlPages::Get_oabt_main>},
        {"Get_comd_main", wmlRoutine<&WmlPages::Get_comd_main>},
        {"Get_pop3_main", wmlRoutine<&WmlPages::Get_pop3_main>},
        {"Get_acal_main", wmlRoutine<&WmlPages::Get_acal_main>},
        {"Get_atsk_main", wmlRoutine<&WmlPages::Get_atsk_main>},
        {"Get_acon_main", wmlRoutine<&WmlPages::Get_acon_main>},
        {"Get_anot_main", wmlRoutine<&WmlPages::Get_anot_main>},
        {"Get_ocal_main", wmlRoutine<&WmlPages::Get_ocal_main>},
        {"Get_otsk_main", wmlRoutine<&WmlPages::Get_otsk_main>},
        {"Get_onot_main", wmlRoutine<&WmlPages::Get_onot_main>},
        {"Get_ocon_main", wmlRoutine<&WmlPages::Get_ocon_main>},
        {"Get_oeml_main", wmlRoutine<&WmlPages::Get_oeml_main>},
        {"Get_ocon_mainB", wmlRoutine<&WmlPages::Get_ocon_mainB>},
        {"ServeLaunchCommand", wmlRoutine<&WmlPages::ServeLaunchCommand>},
        {"ServeMailbox", wmlRoutine<&WmlPages::ServeMailbox>},
        {"ServeAddMeeting", wmlRoutine<&WmlPages::ServeAddMeeting>},
        {"ServeAddTask", wmlRoutine<&WmlPages::ServeAddTask>},
        {"ServeAddContact", wmlRoutine<&WmlPages::ServeAddContact>},
        {"ServeAddNote", wmlRoutine<&WmlPages::ServeAddNote>},
        {"ServeCalendar", wmlRoutine<&WmlPages::ServeCalendar>},
        {"ServeTaskDetail", wmlRoutine<&WmlPages::ServeTaskDetail>},
        {"ServeNoteDetail", wmlRoutine<&WmlPages::ServeNoteDetail>},
        {"ServeContactDetail", wmlRoutine<&WmlPages::ServeContactDetail>},
        {"ServeMailDetail", wmlRoutine<&WmlPages::ServeMailDetail>},
    };
    for (const auto& [name, named] : names) {
        if (named == routine)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("an unnamed routine");
}

// Records every call of the program's route table and writes a small deck
// naming the routine into the page file, as the real builders do; it can
// also fail, throw, end the dispatch (a handler), or run a step in the
// middle of the call.
class RecordingBuilders : public PageBuildersDouble
{
public:
    explicit RecordingBuilders(WapServer& server) : m_server(server) {}

    static QByteArray deckOf(const QString& routine)
    {
        return "<wml><card id=\"r\"><p>" + routine.toLatin1() + "</p></card></wml>\r\n";
    }

    std::vector<BuilderCall> calls;
    bool writes = true;
    bool throws = false;
    bool handlerResult = false;
    std::function<void()> during;

private:
    bool buildFor(const Route& route, Kind kind, RouteCall& call) override
    {
        const RouteRoutine routine = kind == Kind::Card      ? route.card
                                     : kind == Kind::Handler ? route.handler
                                                             : route.search;
        calls.push_back({routineName(routine), call.index, call.pageFile, call.parameters});
        if (kind == Kind::Handler)
            call.pageFile = m_server.pageFilePath(call.pageFile);
        if (during)
            during();
        if (throws)
            throw std::runtime_error("Outlook not available");
        if (writes) {
            QFile file(m_server.pageFilePath(calls.back().pageFile));
            if (file.open(QIODevice::WriteOnly))
                file.write(deckOf(calls.back().routine));
        }
        return kind == Kind::Handler && handlerResult;
    }

    WapServer& m_server;
};

struct DispatchHarness : EngineHarness
{
    DispatchHarness() : builders(server) { server.dispatcher().setPageBuilders(&builders); }
    RecordingBuilders builders;

    QByteArray request(const QByteArray& text)
    {
        std::unique_ptr<QTcpSocket> client = connectRaw();
        client->write(text);
        return readToClose(*client);
    }
};

QByteArray deckAnswer(const QString& routine)
{
    const QByteArray deck = RecordingBuilders::deckOf(routine);
    return okHeaders("text/vnd.wap.wml; charset=utf-8", deck.size()) + deck;
}

void addRouteColumns()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("pageFile");
}

} // namespace

class RequestDispatchTest : public QObject
{
    Q_OBJECT
private slots:
    void getRoutes_data();
    void getRoutes();
    void postRoutes_data();
    void postRoutes();
    void postToOtherPathIsStatic();
    void withoutBuildersDynamicRoutesAnswer404();
    void failedBuilderNeverAnswersAnOldPage();
    void throwingBuilderIsContained();
    void pageFileCarriesTheSlotIndex();
    void handlerThatEndsTheDispatchLeavesNoPageFile();
    void notSupportedCardDiscardsThePageFile();
    void slotReusedDuringHandlerGetsNoStrangeAnswer_data();
    void slotReusedDuringHandlerGetsNoStrangeAnswer();
    void handlerMeetsAnEarlierAnswer_data();
    void handlerMeetsAnEarlierAnswer();
};

void RequestDispatchTest::getRoutes_data()
{
    addRouteColumns();
    QTest::newRow("about") << QByteArray("/oabt") << "Get_oabt_main"
                           << ""
                           << "/oabt1.tmp";
    QTest::newRow("about without slash") << QByteArray("oabt") << "Get_oabt_main"
                                         << ""
                                         << "/oabt1.tmp";
    QTest::newRow("about with a query") << QByteArray("/oabt?x=1") << "Get_oabt_main"
                                        << ""
                                        << "/oabt1.tmp";
    QTest::newRow("launch card") << QByteArray("/comd") << "Get_comd_main"
                                 << ""
                                 << "/comd1.tmp";
    QTest::newRow("launch query decoded") << QByteArray("/comd?caltp=3&par=a%20b&pin=1") << "ServeLaunchCommand"
                                          << "caltp=3&par=a b&pin=1"
                                          << "/comd1.tmp";
    QTest::newRow("mailbox card") << QByteArray("pop3") << "Get_pop3_main"
                                  << ""
                                  << "/pop31.tmp";
    QTest::newRow("mailbox query decoded") << QByteArray("/pop3?caltp=2&pin=%41&poppos=5") << "ServeMailbox"
                                           << "caltp=2&pin=A&poppos=5"
                                           << "/pop31.tmp";
    QTest::newRow("add meeting card") << QByteArray("/acal") << "Get_acal_main"
                                      << ""
                                      << "/acal1.tmp";
    QTest::newRow("add meeting decoded") << QByteArray("/acal?caltp=A&dat=12%2F24%2F26") << "ServeAddMeeting"
                                         << "caltp=A&dat=12/24/26"
                                         << "/acal1.tmp";
    QTest::newRow("add task card") << QByteArray("/atsk") << "Get_atsk_main"
                                   << ""
                                   << "/atsk1.tmp";
    QTest::newRow("add task decoded") << QByteArray("/atsk?caltp=a%26b&dat=c&pin=1") << "ServeAddTask"
                                      << "caltp=a&b&dat=c&pin=1"
                                      << "/atsk1.tmp";
    QTest::newRow("add contact card") << QByteArray("/acon") << "Get_acon_main"
                                      << ""
                                      << "/acon1.tmp";
    QTest::newRow("add contact decoded") << QByteArray("/acon?caltp=J%20Doe") << "ServeAddContact"
                                         << "caltp=J Doe"
                                         << "/acon1.tmp";
    QTest::newRow("add note card") << QByteArray("/anot") << "Get_anot_main"
                                   << ""
                                   << "/anot1.tmp";
    QTest::newRow("add note decoded") << QByteArray("/anot?caltp=Call%20back&dat=after%20lunch&pin=12")
                                      << "ServeAddNote"
                                      << "caltp=Call back&dat=after lunch&pin=12"
                                      << "/anot1.tmp";
    QTest::newRow("calendar card") << QByteArray("/ocal") << "Get_ocal_main"
                                   << ""
                                   << "/ocal1.tmp";
    QTest::newRow("calendar longer name") << QByteArray("/ocalendar") << "Get_ocal_main"
                                          << ""
                                          << "/ocal1.tmp";
    QTest::newRow("calendar query as sent") << QByteArray("/ocal?caltp=W&dat=12%2F17") << "ServeCalendar"
                                            << "caltp=W&dat=12%2F17"
                                            << "/ocal1.tmp";
    QTest::newRow("tasks card") << QByteArray("/otsk") << "Get_otsk_main"
                                << ""
                                << "/otsk1.tmp";
    QTest::newRow("task detail") << QByteArray("/otsk?caltp=07") << "ServeTaskDetail"
                                 << "caltp=07"
                                 << "/otsk1.tmp";
    QTest::newRow("empty task query") << QByteArray("/otsk?") << "ServeTaskDetail"
                                      << ""
                                      << "/otsk1.tmp";
    QTest::newRow("notes card") << QByteArray("/onot") << "Get_onot_main"
                                << ""
                                << "/onot1.tmp";
    QTest::newRow("note detail") << QByteArray("/onot?caltp=01") << "ServeNoteDetail"
                                 << "caltp=01"
                                 << "/onot1.tmp";
    QTest::newRow("contacts without slash") << QByteArray("ocon") << "Get_ocon_main"
                                            << ""
                                            << "/ocon1.tmp";
    QTest::newRow("contacts list decoded") << QByteArray("/ocon?caltp=ab%20c") << "Get_ocon_mainB"
                                           << "/ocon?caltp=ab c"
                                           << "/ocon1.tmp";
    QTest::newRow("contacts list in UTF-8") << QByteArray("/ocon?caltp=str%C3%B6m") << "Get_ocon_mainB"
                                            << "/ocon?caltp=ström"
                                            << "/ocon1.tmp";
    QTest::newRow("contacts list raw UTF-8") << QByteArray("/ocon?caltp=\xE5\xB1\xB1+") << "Get_ocon_mainB"
                                             << "/ocon?caltp=山+"
                                             << "/ocon1.tmp";
    QTest::newRow("add contact in UTF-8") << QByteArray("/acon?caltp=Zed&dat=Caf%C3%A9&pin=1") << "ServeAddContact"
                                          << "caltp=Zed&dat=Café&pin=1"
                                          << "/acon1.tmp";
    QTest::newRow("add task raw UTF-8") << QByteArray("/atsk?caltp=K\xC3\xA4se&dat=%80&pin=1") << "ServeAddTask"
                                        << "caltp=Käse&dat=€&pin=1"
                                        << "/atsk1.tmp";
    QTest::newRow("launch parameter") << QByteArray("/comd?caltp=1&par=M%C3%BCller&pin=1") << "ServeLaunchCommand"
                                      << "caltp=1&par=Müller&pin=1"
                                      << "/comd1.tmp";
    QTest::newRow("mailbox account") << QByteArray("/pop3?caltp=%C3%A91&pin=1") << "ServeMailbox"
                                     << "caltp=é1&pin=1"
                                     << "/pop31.tmp";
    QTest::newRow("contact detail") << QByteArray("/ocon?contp=123") << "ServeContactDetail"
                                    << "contp=123"
                                    << "/ocon1.tmp";
    QTest::newRow("mails card") << QByteArray("/oeml") << "Get_oeml_main"
                                << ""
                                << "/oeml1.tmp";
    QTest::newRow("mail detail") << QByteArray("/oeml?caltp=02") << "ServeMailDetail"
                                 << "caltp=02"
                                 << "/oeml1.tmp";
    QTest::newRow("query with a colon") << QByteArray("/ocal?caltp=D&t=10:00") << "ServeCalendar"
                                        << "caltp=D&t=10:00"
                                        << "/ocal1.tmp";
}

// Each route calls its routine once with its page file; the phone gets that
// deck, and the page file is gone after the answer.
void RequestDispatchTest::getRoutes()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, routine);
    QFETCH(QString, parameters);
    QFETCH(QString, pageFile);
    DispatchHarness harness;
    QCOMPARE(harness.request("GET " + path + " HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\n\r\n"), deckAnswer(routine));
    QVERIFY_WELL_FORMED_DECK(RecordingBuilders::deckOf(routine));
    QCOMPARE(harness.builders.calls.size(), size_t(1));
    const BuilderCall& call = harness.builders.calls.front();
    QCOMPARE(call.routine, routine);
    QCOMPARE(call.index, qint16(1));
    QCOMPARE(call.pageFile, pageFile);
    QCOMPARE(call.parameters, parameters);
    QVERIFY(!QFile::exists(harness.server.pageFilePath(pageFile)));
    QVERIFY(
        harness.logged("Sending " + QString::number(RecordingBuilders::deckOf(routine).size()) + " bytes to client 1"));
}

void RequestDispatchTest::postRoutes_data()
{
    addRouteColumns();
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("calendar as sent") << QByteArray("/ocal") << "ServeCalendar"
                                      << "caltp=W&dat=12%2F17"
                                      << "/ocal1.tmp" << QByteArray("caltp=W&dat=12%2F17");
    QTest::newRow("add task decoded") << QByteArray("/atsk") << "ServeAddTask"
                                      << "caltp=a b&dat=c&pin=1"
                                      << "/atsk1.tmp" << QByteArray("caltp=a%20b&dat=c&pin=1");
    QTest::newRow("add contact decoded") << QByteArray("/acon") << "ServeAddContact"
                                         << "caltp=J Doe&dat=X"
                                         << "/acon1.tmp" << QByteArray("caltp=J%20Doe&dat=X");
    QTest::newRow("add note decoded") << QByteArray("/anot") << "ServeAddNote"
                                      << "caltp=N/1"
                                      << "/anot1.tmp" << QByteArray("caltp=N%2F1");
    QTest::newRow("add meeting decoded") << QByteArray("/acal") << "ServeAddMeeting"
                                         << "caltp=M&dat=261224"
                                         << "/acal1.tmp" << QByteArray("caltp=M&dat=261224");
    QTest::newRow("contacts list decoded") << QByteArray("/ocon") << "Get_ocon_mainB"
                                           << "caltp=ab "
                                           << "/ocon1.tmp" << QByteArray("caltp=ab%20");
    QTest::newRow("add task in Windows-1252") << QByteArray("/atsk") << "ServeAddTask"
                                              << "caltp=Käse&dat=5€&pin=1"
                                              << "/atsk1.tmp" << QByteArray("caltp=K%E4se&dat=5\x80&pin=1");
    QTest::newRow("add note in UTF-8") << QByteArray("/anot") << "ServeAddNote"
                                       << "caltp=山田&dat=Ångström"
                                       << "/anot1.tmp"
                                       << QByteArray("caltp=%E5%B1%B1%E7%94%B0&dat=\xC3\x85ngstr\xC3\xB6m");
    QTest::newRow("note detail as sent") << QByteArray("/onot?x") << "ServeNoteDetail"
                                         << "caltp=01"
                                         << "/onot1.tmp" << QByteArray("caltp=01");
}

void RequestDispatchTest::postRoutes()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, routine);
    QFETCH(QString, parameters);
    QFETCH(QString, pageFile);
    QFETCH(QByteArray, body);
    DispatchHarness harness;
    const QByteArray answer = harness.request("POST " + path + " HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\n" +
                                              "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QCOMPARE(answer, deckAnswer(routine));
    QCOMPARE(harness.builders.calls.size(), size_t(1));
    QCOMPARE(harness.builders.calls.front().routine, routine);
    QCOMPARE(harness.builders.calls.front().parameters, parameters);
    QCOMPARE(harness.builders.calls.front().pageFile, pageFile);
    QVERIFY(!QFile::exists(harness.server.pageFilePath(pageFile)));
}

void RequestDispatchTest::postToOtherPathIsStatic()
{
    DispatchHarness harness;
    harness.writeSiteFile("oabt", "static");
    QCOMPARE(harness.curl({"-H", "Accept: */*", "--data", "caltp=1", harness.url("/oabt")}),
             okHeaders("application/octet-stream", 6) + "static");
    QVERIFY(harness.builders.calls.empty());
}

// A route without its builder makes no page file; an old file of the same
// name is never answered in its place.
void RequestDispatchTest::withoutBuildersDynamicRoutesAnswer404()
{
    EngineHarness harness;
    harness.writeSiteFile("ocon1.tmp", "another phone's contacts");
    QCOMPARE(harness.get("/ocon"), notFoundHeaders());
    QVERIFY(!QFile::exists(harness.sitePath("ocon1.tmp")));
}

void RequestDispatchTest::failedBuilderNeverAnswersAnOldPage()
{
    DispatchHarness harness;
    harness.builders.writes = false;
    harness.writeSiteFile("otsk1.tmp", "old page");
    QCOMPARE(harness.get("/otsk?caltp=01"), notFoundHeaders());
    QVERIFY(harness.logged("File Availability Error: No such file or directory  #: 2 on client 127.0.0.1 at BYTE 0"));
}

void RequestDispatchTest::throwingBuilderIsContained()
{
    DispatchHarness harness;
    harness.builders.throws = true;
    QCOMPARE(harness.get("/oeml"), notFoundHeaders());
    QVERIFY(harness.logged("Client 1 page could not be built: Outlook not available"));
    QCOMPARE(harness.get("/"), notFoundHeaders());
}

// A phone on slot 2 gets the page file of slot 2.
void RequestDispatchTest::pageFileCarriesTheSlotIndex()
{
    DispatchHarness harness;
    std::unique_ptr<QTcpSocket> first = harness.connectRaw();
    QVERIFY(harness.waitForTaken(1));
    QCOMPARE(harness.get("/otsk"), deckAnswer("Get_otsk_main"));
    QCOMPARE(harness.builders.calls.front().pageFile, QString("/otsk2.tmp"));
    QCOMPARE(harness.builders.calls.front().index, qint16(2));
    QVERIFY(!QFile::exists(harness.sitePath("otsk2.tmp")));
}

// The handler has dealt with the connection: nothing more is sent, and the
// page file it wrote goes with the connection.
void RequestDispatchTest::handlerThatEndsTheDispatchLeavesNoPageFile()
{
    DispatchHarness harness;
    harness.builders.handlerResult = true;
    std::unique_ptr<QTcpSocket> client = harness.connectRaw();
    client->write("GET /ocal?caltp=D HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(harness.builders.calls.size(), size_t(1), 5000);
    QVERIFY(QFile::exists(harness.sitePath("ocal1.tmp")));
    QTest::qWait(100);
    QCOMPARE(client->readAll(), QByteArray());
    QCOMPARE(harness.loggedCount("Sending"), 0);
    client->disconnectFromHost();
    QVERIFY(
        harness.waitForLog("Socket 1 (handle = " + QString::number(harness.server.connections().socket(1).handle()) +
                           ") disconnected: Disconnect Event"));
    QVERIFY(!QFile::exists(harness.sitePath("ocal1.tmp")));
}

void RequestDispatchTest::notSupportedCardDiscardsThePageFile()
{
    DispatchHarness harness;
    const QByteArray answer = harness.get("/otsk", {"-H", "Accept: image/png"});
    QVERIFY(answer.contains("That file type is not supported by your browser."));
    QVERIFY(!QFile::exists(harness.sitePath("otsk1.tmp")));
    QVERIFY(QFile::exists(harness.sitePath("nosupport.wml")));
}

void RequestDispatchTest::slotReusedDuringHandlerGetsNoStrangeAnswer_data()
{
    QTest::addColumn<int>("stateBefore");
    QTest::newRow("fresh slot") << int(ClientSlot::Idle);
    QTest::newRow("an earlier header block without a file") << int(ClientSlot::HeaderReadyNoFile);
}

// While a handler lets events run, its phone is dropped and a new phone takes
// the slot: the old answer (an error text the slot owed included) reaches
// nobody, the new phone gets its own.
void RequestDispatchTest::slotReusedDuringHandlerGetsNoStrangeAnswer()
{
    QFETCH(int, stateBefore);
    DispatchHarness harness;
    harness.writeSiteFile("index.wml", "new phone's page");
    std::unique_ptr<QTcpSocket> second;
    harness.builders.during = [&] {
        harness.builders.during = nullptr;
        harness.env.boxes.answers.push_back(MsgAnswer::Yes);
        harness.server.disconnectAllClients();
        second = harness.connectRaw();
        if (!harness.waitForTaken(1))
            qWarning("the second phone was not taken");
    };
    std::unique_ptr<QTcpSocket> first = harness.connectRaw();
    QVERIFY(harness.waitForTaken(1));
    ClientSlotsForTests::of(harness.server)[1].RequestState = qint16(stateBefore);
    first->write("GET /pop3?caltp=1&pin=1 HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QCOMPARE(EngineHarness::readToClose(*first), QByteArray());
    QVERIFY(second);
    QTest::qWait(100);
    QCOMPARE(second->readAll(), QByteArray());
    QVERIFY(!QFile::exists(harness.sitePath("pop31.tmp")));
    QCOMPARE(harness.loggedCount("Sending"), 0);

    second->write("GET / HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QCOMPARE(EngineHarness::readToClose(*second), okHeaders("text/vnd.wap.wml", 16) + "new phone's page");
}

void RequestDispatchTest::handlerMeetsAnEarlierAnswer_data()
{
    QTest::addColumn<int>("stateBefore");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<int>("stateAfter");
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("errorText");
    const QByteArray text = FileSender::pageNotAvailableText;
    QTest::newRow("fresh slot") << 0 << false << 0 << 9 << QByteArray();
    QTest::newRow("header with file") << 1 << false << 3 << 1 << QByteArray();
    QTest::newRow("header without file") << 2 << false << 4 << 0 << text;
    QTest::newRow("error text cannot be written") << 2 << true << 4 << 0 << text;
    QTest::newRow("sending is left") << 3 << false << 3 << 9 << QByteArray();
    // The text goes on from the slot's Position, as an interrupted write does.
    QTest::newRow("error text state is left") << 4 << false << 4 << 9 << text.mid(9);
}

// A page handler's request on a slot whose earlier answer already has its
// header block: before the handler runs, an answer with a file goes on to
// sending (state 1 to 3, Position 1) and one without to its error text
// (state 2 to 4, Position 0); after it, the error text of state 4 goes to the
// phone ahead of the new answer, and when it cannot be written the dispatch
// ends with nothing more sent.
void RequestDispatchTest::handlerMeetsAnEarlierAnswer()
{
    QFETCH(int, stateBefore);
    QFETCH(bool, writeFails);
    QFETCH(int, stateAfter);
    QFETCH(int, position);
    QFETCH(QByteArray, errorText);
    DispatchHarness harness;
    std::unique_ptr<QTcpSocket> others[] = {harness.connectRaw(), harness.connectRaw()};
    std::unique_ptr<QTcpSocket> phone = harness.connectRaw();
    QVERIFY(harness.waitForTaken(3));
    ClientSlot& slot = ClientSlotsForTests::of(harness.server)[3];
    slot.RequestState = qint16(stateBefore);
    slot.Position = 9;
    int stateDuring = -1;
    qint64 positionDuring = -1;
    harness.builders.during = [&] {
        stateDuring = ClientSlotsForTests::of(harness.server)[3].RequestState;
        positionDuring = ClientSlotsForTests::of(harness.server)[3].Position;
        if (writeFails)
            ::shutdown(int(harness.server.connections().socket(3).handle()), SHUT_WR);
    };
    phone->write("GET /otsk?caltp=01 HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\n\r\n");
    const QByteArray received = EngineHarness::readToClose(*phone);

    QCOMPARE(harness.builders.calls.size(), size_t(1));
    QCOMPARE(harness.builders.calls.front().index, qint16(3));
    QCOMPARE(stateDuring, stateAfter);
    QCOMPARE(positionDuring, position);
    if (writeFails) {
        QCOMPARE(received, QByteArray());
        QCOMPARE(harness.loggedCount("Sending"), 0);
        QCOMPARE(harness.loggedCount(
                     "Socket 3 (handle = " + QString::number(harness.server.connections().socket(3).handle()) +
                     ") disconnected: Error occurred during request state #4: Error #"),
                 1);
    } else {
        QCOMPARE(received, errorText + deckAnswer("ServeTaskDetail"));
    }
}

QTEST_GUILESS_MAIN(RequestDispatchTest)
#include "test_request_dispatch.moc"
