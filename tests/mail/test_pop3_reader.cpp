#include "client_slots_for_tests.h"
#include "reader_harness.h"

#include "base/settings.h"
#include "platform/system/file_table.h"

#include <QDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

// The reader against a POP3 server played by the test: the cases that need a
// server to misbehave, to be slow or to be absent.
class TestPop3Reader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void unconfiguredAccountIsAnInvalidCommand_data();
    void unconfiguredAccountIsAnInvalidCommand();
    void busyConnectionAnswersAtOnce();
    void positionThatIsNotANumberReachesNoServer_data();
    void positionThatIsNotANumberReachesNoServer();
    void failedConnectionEndsTheWaitsAndTheCardSaysWhy_data();
    void failedConnectionEndsTheWaitsAndTheCardSaysWhy();
    void silenceEndsTheDialogueWhereItFalls_data();
    void silenceEndsTheDialogueWhereItFalls();
    void programEndDuringAWaitSendsNothingMore_data();
    void programEndDuringAWaitSendsNothingMore();
    void listDoesNotDependOnHowAnswersArrive_data();
    void listDoesNotDependOnHowAnswersArrive();
    void listLinksCarryTheMainPinForAnAccountWithoutOne();
    void mailDoesNotDependOnHowTheAnswerArrives_data();
    void mailDoesNotDependOnHowTheAnswerArrives();
    void wrongPasswordIsRefusedAtOnce();
    void rejectedQuitEndsItsWaitAtOnce();
    void passwordInTheClearIsLoggedOncePerAccount();
    void positionBeyondTheCountShowsTheHeadingOnly();
    void phoneThatLeftGetsNoPage_data();
    void phoneThatLeftGetsNoPage();
    void missingPageDirectoryFailsBeforeAnyDialogue();

private:
    QString pagePath() const { return m_harness->pagePath(); }
    // The lines of the page file after the deck opening, checked for line ends and form.
    QStringList deckBody(const QString& title = QStringLiteral("Mailbox content")) const
    {
        return m_harness->deckBody(title);
    }
    void list(const QString& server, const QString& password = QStringLiteral("right"),
              const QString& account = QStringLiteral("1"))
    {
        m_harness->list(server, QStringLiteral(" ann "), password, account);
    }
    void mail(const QString& server, const QString& position, const QString& password = QStringLiteral("right"))
    {
        m_harness->mail(server, QStringLiteral("ann"), password, position);
    }

    std::unique_ptr<ReaderHarness> m_harness;
};

namespace {

const QList<QByteArray> threeMails = {
    "From: Ann <ann@example.org>\r\nSubject: First & <best>\r\n\r\nBody one\r\n",
    "From: \"Bo\" <bo@example.org>\r\nSubject: Second\r\n\r\nBody two\r\n",
    "From: carl@example.org\r\n\r\nNo subject, no angle brackets\r\n",
};

const QByteArray encodedMail = "From: Bob <bob@example.org>\r\n"
                               "Subject: =?iso-8859-1?q?Caf=E9?=\r\n"
                               "Content-transfer-encoding: quoted-printable\r\n"
                               "\r\n"
                               "a=3Db and=\r\n"
                               " joined\r\n"
                               ".hidden dot\r\n"
                               "\r\n\r\n\r\n"
                               "end\r\n";

} // namespace

void TestPop3Reader::init()
{
    m_harness = std::make_unique<ReaderHarness>(0, RequestContext{2, 7, QStringLiteral("127.0.0.1")});
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_PIN_1"), QStringLiteral("4711"));
}

void TestPop3Reader::cleanup()
{
    QVERIFY(!m_harness->client.isBusy());
    QVERIFY(!m_harness->client.isLoaded());
    QCOMPARE(FileTable::openCount(), 0);
    QCOMPARE(m_harness->boxes.asked, 0);
    m_harness.reset();
}

void TestPop3Reader::unconfiguredAccountIsAnInvalidCommand_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("single");
    QTest::newRow("no server") << QStringLiteral("blank") << QStringLiteral("right") << false;
    QTest::newRow("no password") << QStringLiteral("127.0.0.1") << QStringLiteral(" blank ") << false;
    QTest::newRow("empty server, one mail") << QString() << QStringLiteral("right") << true;
}

void TestPop3Reader::unconfiguredAccountIsAnInvalidCommand()
{
    QFETCH(QString, server);
    QFETCH(QString, password);
    QFETCH(bool, single);
    if (single)
        mail(server, QStringLiteral("1"), password);
    else
        list(server, password);
    QCOMPARE(deckBody(QStringLiteral("Invalid command")),
             (QStringList{QStringLiteral("<p>Invalid command.<br/>"),
                          QStringLiteral("<a href=\"/pop3\">Back</a> <a href=\"/\">Main</a> "
                                         "<a href=\"/oabt\">About</a><br/>"),
                          QStringLiteral("</p></card>"), QStringLiteral("</wml>")}));
    QVERIFY(m_harness->boxes.shown.empty());
}

void TestPop3Reader::busyConnectionAnswersAtOnce()
{
    ScriptedPop3 pop3(threeMails);
    QVERIFY(m_harness->client.beginExchange());
    list(pop3.address());
    m_harness->client.endExchange();
    const QStringList body = deckBody(QStringLiteral("Mail client busy"));
    QCOMPARE(body.value(0), QStringLiteral("<p>The mail client is busy. Please try again.<br/>"));
    QVERIFY(body.value(1).startsWith(QStringLiteral("<a href=\"/pop3\">Back</a>")));
    QVERIFY(pop3.peer.socket == nullptr);
}

void TestPop3Reader::positionThatIsNotANumberReachesNoServer_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("heading");
    QTest::newRow("command spliced in") << QStringLiteral("1\r\nDELE 1") << QStringLiteral("1\r\nDELE 1");
    QTest::newRow("markup") << QStringLiteral("<b>&\"$") << QStringLiteral("&lt;b&gt;&amp;&quot;$$");
    QTest::newRow("negative") << QStringLiteral("-1") << QStringLiteral("-1");
}

void TestPop3Reader::positionThatIsNotANumberReachesNoServer()
{
    QFETCH(QString, position);
    QFETCH(QString, heading);
    ScriptedPop3 pop3(threeMails);
    mail(pop3.address(), position);
    QTest::qWait(20);
    QVERIFY(pop3.peer.socket == nullptr);
    const QString page = m_harness->page();
    QVERIFY(page.contains(QStringLiteral("<p><i>E-mail #") + heading +
                          QStringLiteral(":</i><br/>\r\n"
                                         "<a href=\"/\">Main</a> \r\n")));
    QVERIFY(wmlCompilerErrors(pagePath()).isEmpty());
}

void TestPop3Reader::failedConnectionEndsTheWaitsAndTheCardSaysWhy_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("fromSeconds");
    QTest::addColumn<int>("toSeconds");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << QStringLiteral("refused") << 0 << 10 << QStringLiteral("refused the connection")
                             << QStringLiteral("Unable to connect to 127.0.0.1.  Error 24061");
    QTest::newRow("no answer to the connection request")
        << QStringLiteral("silent") << 60 << 70 << QStringLiteral("did not accept the connection within 60 seconds")
        << QStringLiteral("Unable to connect to 127.0.0.1");
    QTest::newRow("closed after the greeting")
        << QStringLiteral("hangs up") << 0 << 10 << QStringLiteral("closed the connection") << QString();
    QTest::newRow("no port to connect to")
        << QStringLiteral("127.0.0.1:0") << 0 << 0 << QStringLiteral("is not a host and port a connection can go to")
        << QStringLiteral("The specified service name is invalid");
}

void TestPop3Reader::failedConnectionEndsTheWaitsAndTheCardSaysWhy()
{
    QFETCH(QString, server);
    QFETCH(int, fromSeconds);
    QFETCH(int, toSeconds);
    QFETCH(QString, why);
    QFETCH(QString, message);
    SilentPort silent;
    ScriptedPeer hangsUp;
    hangsUp.onConnected = [&hangsUp] {
        hangsUp.send("+OK ready\r\n");
        hangsUp.socket->disconnectFromHost();
    };
    const QString port = server == QLatin1String("silent")     ? silent.port()
                         : server == QLatin1String("hangs up") ? hangsUp.port()
                                                               : QString::number(freeLocalPort());
    const QString address = server.contains(QLatin1Char(':')) ? server : QStringLiteral("127.0.0.1:") + port;
    const qint64 waited = m_harness->secondsTaken([&] { list(address); }, 20);
    QVERIFY2(waited >= fromSeconds && waited <= toSeconds, qPrintable(QString::number(waited)));
    QCOMPARE(deckBody(), listDeck({QStringLiteral("The mail server ") + address + QLatin1Char(' ') + why +
                                   QStringLiteral(".<br/>")}));
    QCOMPARE(m_harness->boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestPop3Reader::silenceEndsTheDialogueWhereItFalls_data()
{
    QTest::addColumn<QByteArray>("silentFrom");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QStringList>("before");
    const QList<QByteArray> login = {"CAPA", "USER ann", "PASS right", "STAT"};
    QTest::newRow("no greeting") << QByteArray("greeting") << false << QList<QByteArray>() << QStringList();
    QTest::newRow("no answer to CAPA") << QByteArray("CAPA") << false << login.mid(0, 1) << QStringList();
    QTest::newRow("no answer to USER") << QByteArray("USER") << false << login.mid(0, 2) << QStringList();
    QTest::newRow("no answer to PASS") << QByteArray("PASS") << false << login.mid(0, 3) << QStringList();
    QTest::newRow("no answer to STAT") << QByteArray("STAT") << true << login << QStringList();
    QTest::newRow("no answer to a TOP of the list")
        << QByteArray("TOP") << false << login + QList<QByteArray>{"TOP 1 1"}
        << QStringList{QStringLiteral("3 e-mail(s):<br/>")};
    QTest::newRow("no answer to the TOP of a mail")
        << QByteArray("TOP") << true << login + QList<QByteArray>{"TOP 2 150"} << QStringList();
}

// A server that falls silent gets no further command after the 60 seconds of
// the wait, its connection is closed, and the card says that it did not answer.
void TestPop3Reader::silenceEndsTheDialogueWhereItFalls()
{
    QFETCH(QByteArray, silentFrom);
    QFETCH(bool, single);
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QStringList, before);
    ScriptedPop3 pop3(threeMails);
    pop3.silentFrom = silentFrom;
    const qint64 waited = m_harness->secondsTaken(
        [&] {
            if (single)
                mail(pop3.address(), QStringLiteral("2"));
            else
                list(pop3.address());
        },
        5);
    QVERIFY2(waited >= 60 && waited <= 70, qPrintable(QString::number(waited)));
    const QStringList lines = before + QStringList{QStringLiteral("The mail server ") + pop3.address() +
                                                   QStringLiteral(" did not answer within 60 seconds.<br/>")};
    QCOMPARE(deckBody(), single ? mailDeck(QStringLiteral("2"), lines) : listDeck(lines));
    QTRY_VERIFY(pop3.peer.socket && pop3.peer.socket->state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(pop3.commands, commands);
    QVERIFY(m_harness->boxes.shown.empty());
}

void TestPop3Reader::programEndDuringAWaitSendsNothingMore_data()
{
    QTest::addColumn<QByteArray>("silentFrom");
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::newRow("waiting for the greeting") << QByteArray("greeting") << QList<QByteArray>();
    QTest::newRow("waiting for the answer to PASS")
        << QByteArray("PASS") << QList<QByteArray>{"CAPA", "USER ann", "PASS right"};
}

// The program ends (the main window closes, SIGTERM) while the reader waits:
// every event loop is told to end, and the dialogue ends where it stands.
void TestPop3Reader::programEndDuringAWaitSendsNothingMore()
{
    QFETCH(QByteArray, silentFrom);
    QFETCH(QList<QByteArray>, commands);
    ScriptedPop3 pop3(threeMails);
    pop3.silentFrom = silentFrom;
    const ReaderHarness::ProgramEnd end = m_harness->endProgramDuring(
        [&] { list(pop3.address()); }, [&] { return pop3.peer.socket && pop3.commands.size() == commands.size(); });
    QCOMPARE(end.exitCode, 0);
    QVERIFY(end.answered);
    QVERIFY(m_harness->client.programEnding());
    QTest::qWait(100);
    QCOMPARE(pop3.commands, commands);
    QCOMPARE(pop3.peer.socket->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(deckBody().contains(QStringLiteral("The mail server ") + pop3.address() +
                                QStringLiteral(" was left at once because the program is ending.<br/>")));
    // Nothing further is opened while the program ends.
    list(pop3.address());
    QCOMPARE(pop3.commands, commands);
}

void TestPop3Reader::listDoesNotDependOnHowAnswersArrive_data()
{
    QTest::addColumn<int>("pieceSize");
    QTest::newRow("whole answers") << 0;
    QTest::newRow("bytes one by one") << 1;
    QTest::newRow("pieces of 7") << 7;
}

void TestPop3Reader::listDoesNotDependOnHowAnswersArrive()
{
    QFETCH(int, pieceSize);
    ScriptedPop3 pop3(threeMails);
    pop3.pieceSize = pieceSize;
    ClockDriver guard(m_harness->env.clock, 1, 200);
    list(pop3.address());
    const QString link = QStringLiteral("<a href=\"/pop3?caltp=1&amp;pin=4711&amp;poppos=%1\">#%1</a>");
    QCOMPARE(deckBody(),
             listDeck({QStringLiteral("3 e-mail(s):<br/>"), link.arg(1), QStringLiteral(" From: ann@example.org<br/>"),
                       QStringLiteral("  Sjt:First &amp; &lt;best&gt;<br/>"), link.arg(2),
                       QStringLiteral(" From: bo@example.org<br/>"), QStringLiteral("  Sjt:Second<br/>"), link.arg(3),
                       QStringLiteral(" From: carl@example.org<br/>"), QStringLiteral("  Sjt:<br/>")}));
    QCOMPARE(pop3.commands,
             (QList<QByteArray>{"CAPA", "USER ann", "PASS right", "STAT", "TOP 1 1", "TOP 2 1", "TOP 3 1", "QUIT"}));
    QVERIFY(m_harness->boxes.shown.empty());
    QVERIFY(m_harness->client.ReplyBuffer.isEmpty());
}

void TestPop3Reader::listLinksCarryTheMainPinForAnAccountWithoutOne()
{
    m_harness->server.setup().setPinCode(QStringLiteral("9&9"));
    ScriptedPop3 pop3({threeMails.at(0)});
    ClockDriver guard(m_harness->env.clock, 1, 200);
    list(pop3.address(), QStringLiteral("right"), QStringLiteral("05"));
    QVERIFY(deckBody().contains(QStringLiteral("<a href=\"/pop3?caltp=05&amp;pin=9&amp;9&amp;poppos=1\">#1</a>")));
}

void TestPop3Reader::mailDoesNotDependOnHowTheAnswerArrives_data()
{
    QTest::addColumn<int>("pieceSize");
    QTest::newRow("whole answer") << 0;
    QTest::newRow("bytes one by one") << 1;
    QTest::newRow("pieces of 5") << 5;
}

void TestPop3Reader::mailDoesNotDependOnHowTheAnswerArrives()
{
    QFETCH(int, pieceSize);
    ScriptedPop3 pop3({threeMails.at(0), encodedMail});
    pop3.pieceSize = pieceSize;
    ClockDriver guard(m_harness->env.clock, 1, 200);
    mail(pop3.address(), QStringLiteral("2"));
    QCOMPARE(deckBody(),
             mailDeck(QStringLiteral("2"), {QStringLiteral(" From: bob@example.org<br/>  Sjt:Caf\u00e9<br/>"
                                                           "a=b and joined<br/>.hidden dot<br/>end<br/>")}));
    QCOMPARE(pop3.commands, (QList<QByteArray>{"CAPA", "USER ann", "PASS right", "STAT", "TOP 2 150", "QUIT"}));
}

void TestPop3Reader::wrongPasswordIsRefusedAtOnce()
{
    ScriptedPop3 pop3(threeMails);
    QVERIFY(m_harness->secondsTaken([&] { list(pop3.address(), QStringLiteral("wrong")); }, 100) < 5);
    QCOMPARE(deckBody(),
             listDeck({QStringLiteral("The mail server refused PASS: [AUTH] Authentication failed.<br/>")}));
    QCOMPARE(pop3.commands, (QList<QByteArray>{"CAPA", "USER ann", "PASS wrong", "QUIT"}));
}

void TestPop3Reader::rejectedQuitEndsItsWaitAtOnce()
{
    ScriptedPop3 pop3(threeMails);
    pop3.quitAnswer = "-ERR Not now.\r\n";
    const qint64 waited = m_harness->secondsTaken([&] { list(pop3.address()); }, 20);
    QVERIFY2(waited < 10, qPrintable(QString::number(waited)));
    QCOMPARE(pop3.commands.last(), QByteArray("QUIT"));
    QCOMPARE(deckBody().value(1), QStringLiteral("3 e-mail(s):<br/>"));
}

void TestPop3Reader::passwordInTheClearIsLoggedOncePerAccount()
{
    ScriptedPop3 pop3(threeMails);
    ClockDriver guard(m_harness->env.clock, 1, 20);
    list(pop3.address());
    list(pop3.address());
    list(pop3.address(), QStringLiteral("right"), QStringLiteral("2"));
    const QString line = QStringLiteral(": the password goes to ") + pop3.address() +
                         QStringLiteral(" without encryption (the server offers no STLS)");
    QCOMPARE(m_harness->log.text().count(QStringLiteral("Mailbox 1") + line), 1);
    QCOMPARE(m_harness->log.text().count(QStringLiteral("Mailbox 2") + line), 1);
    QVERIFY(!m_harness->log.text().contains(QStringLiteral("right")));
}

void TestPop3Reader::positionBeyondTheCountShowsTheHeadingOnly()
{
    ScriptedPop3 pop3(threeMails);
    ClockDriver guard(m_harness->env.clock, 1, 200);
    mail(pop3.address(), QStringLiteral("4"));
    QCOMPARE(deckBody(), mailDeck(QStringLiteral("4"), {}));
    QCOMPARE(pop3.commands, (QList<QByteArray>{"CAPA", "USER ann", "PASS right", "STAT", "QUIT"}));
}

void TestPop3Reader::phoneThatLeftGetsNoPage_data()
{
    QTest::addColumn<bool>("slotTaken");
    QTest::newRow("the phone hung up") << false;
    QTest::newRow("another phone took the slot") << true;
}

void TestPop3Reader::phoneThatLeftGetsNoPage()
{
    QFETCH(bool, slotTaken);
    ScriptedPop3 pop3(threeMails);
    ClockDriver guard(m_harness->env.clock, 1, 200);
    // While the dialogue runs the phone hangs up (its slot is reset) and maybe a new connection takes the slot.
    QTimer::singleShot(0, &m_harness->server, [this, slotTaken] {
        ResetClientSlot(ClientSlotsForTests::of(m_harness->server), m_harness->request.index);
        if (slotTaken)
            ClientSlotsForTests::of(m_harness->server)[m_harness->request.index].Serial = m_harness->request.serial + 1;
    });
    list(pop3.address());
    QVERIFY(!QFile::exists(pagePath()));
    QCOMPARE(pop3.commands.value(pop3.commands.size() - 1), QByteArray("QUIT"));
}

void TestPop3Reader::missingPageDirectoryFailsBeforeAnyDialogue()
{
    ScriptedPop3 pop3(threeMails);
    QVERIFY_EXCEPTION_THROWN(
        m_harness->reader.get_pop3(m_harness->request, pop3.address(), QStringLiteral("ann"), QStringLiteral("right"),
                                   m_harness->env.path(QStringLiteral("gone/pop32.tmp")), QStringLiteral("1")),
        std::runtime_error);
    QTest::qWait(20);
    QVERIFY(pop3.peer.socket == nullptr);
}

QTEST_GUILESS_MAIN(TestPop3Reader)
#include "test_pop3_reader.moc"
