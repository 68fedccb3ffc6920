#include "client_slots_for_tests.h"
#include "deck_check.h"
#include "mail_test_support.h"

#include "base/event_log.h"
#include "base/settings.h"
#include "mail/client_connection.h"
#include "mail/pop3_reader.h"
#include "platform/system/file_table.h"
#include "server/wap_server.h"
#include "test_support.h"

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
    QString pagePath() const { return m_env->path(QStringLiteral("site/pop32.tmp")); }
    // The lines of the page file after the deck opening, checked for line ends and form.
    QStringList deckBody(const QString& title = QStringLiteral("Mailbox content"));
    void list(const QString& server, const QString& password = QStringLiteral("right"),
              const QString& account = QStringLiteral("1"));
    void mail(const QString& server, const QString& position, const QString& password = QStringLiteral("right"));

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<CountingBoxes> m_boxes;
    std::unique_ptr<WapServer> m_server;
    std::unique_ptr<ClientConnection> m_client;
    std::unique_ptr<Pop3Reader> m_reader;
    RequestContext m_request{2, 7, QStringLiteral("127.0.0.1")};
};

namespace {

const QStringList closing = {QStringLiteral("<a href=\"/oabt\">About</a><br/>"), QStringLiteral(" </p>"),
                             QStringLiteral("</card>"), QStringLiteral("</wml>")};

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
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(QDir().mkpath(m_env->path(QStringLiteral("site"))));
    m_log = std::make_unique<EventLog>();
    setEventLog(m_log.get());
    m_boxes = std::make_unique<CountingBoxes>();
    setMessageBoxes(m_boxes.get());
    m_server = std::make_unique<WapServer>();
    ClientSlotsForTests::of(*m_server).resize(3);
    ClientSlotsForTests::of(*m_server)[2].Serial = m_request.serial;
    m_client = std::make_unique<ClientConnection>();
    m_reader = std::make_unique<Pop3Reader>(*m_client, *m_server);
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_PIN_1"), QStringLiteral("4711"));
}

void TestPop3Reader::cleanup()
{
    QVERIFY(!m_client->isBusy());
    QVERIFY(!m_client->isLoaded());
    QCOMPARE(FileTable::openCount(), 0);
    QCOMPARE(m_boxes->asked, 0);
    m_reader.reset();
    m_client.reset();
    m_server.reset();
    setMessageBoxes(nullptr);
    m_boxes.reset();
    setEventLog(nullptr);
    m_log.reset();
    m_env.reset();
}

QStringList TestPop3Reader::deckBody(const QString& title)
{
    QFile file(pagePath());
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no page file")};
    const QByteArray bytes = file.readAll();
    file.close();
    const QString problem = deckProblem(bytes);
    if (!problem.isEmpty())
        return {problem};
    const QStringList errors = wmlCompilerErrors(pagePath());
    if (!errors.isEmpty())
        return errors;
    if (!bytes.endsWith("\r\n"))
        return {QStringLiteral("no line end at the end")};
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    if (lines.value(10) != QStringLiteral("<card id=\"s1b1\" title = \"") + title + QStringLiteral("\" > "))
        return {QStringLiteral("card line: ") + lines.value(10)};
    return lines.mid(11);
}

void TestPop3Reader::list(const QString& server, const QString& password, const QString& account)
{
    m_reader->get_pop3(m_request, server, QStringLiteral(" ann "), password, pagePath(), account);
}

void TestPop3Reader::mail(const QString& server, const QString& position, const QString& password)
{
    m_reader->get_pop3_mail(m_request, server, QStringLiteral("ann"), password, pagePath(), QStringLiteral("1"),
                            position);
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
    QVERIFY(m_boxes->shown.empty());
}

void TestPop3Reader::busyConnectionAnswersAtOnce()
{
    ScriptedPop3 pop3(threeMails);
    QVERIFY(m_client->beginExchange());
    list(pop3.address());
    m_client->endExchange();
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
    const QString page = QString::fromUtf8([this] {
        QFile file(pagePath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }());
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
    const QDateTime start = m_env->clock.now();
    ClockDriver driver(m_env->clock, 1, 20);
    list(address);
    const qint64 waited = start.secsTo(m_env->clock.now());
    QVERIFY2(waited >= fromSeconds && waited <= toSeconds, qPrintable(QString::number(waited)));
    QCOMPARE(deckBody(),
             QStringList{QStringLiteral("<p><i>Remote mailboxes</i><br/>")}
                 << QStringLiteral("The mail server ") + address + QLatin1Char(' ') + why + QStringLiteral(".<br/>")
                 << QStringLiteral(" <a href=\"/\">Main</a> ") << closing);
    QCOMPARE(m_boxes->texts(), message.isEmpty() ? QStringList() : QStringList{message});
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
    const QDateTime start = m_env->clock.now();
    ClockDriver driver(m_env->clock, 1, 5);
    if (single)
        mail(pop3.address(), QStringLiteral("2"));
    else
        list(pop3.address());
    const qint64 waited = start.secsTo(m_env->clock.now());
    QVERIFY2(waited >= 60 && waited <= 70, qPrintable(QString::number(waited)));
    const QString heading =
        single ? QStringLiteral("<p><i>E-mail #2:</i><br/>") : QStringLiteral("<p><i>Remote mailboxes</i><br/>");
    const QString main =
        single ? QStringLiteral("<a href=\"/\">Main</a> ") : QStringLiteral(" <a href=\"/\">Main</a> ");
    QCOMPARE(deckBody(), QStringList{heading} << before
                                              << QStringLiteral("The mail server ") + pop3.address() +
                                                     QStringLiteral(" did not answer within 60 seconds.<br/>")
                                              << main << closing);
    QTRY_VERIFY(pop3.peer.socket && pop3.peer.socket->state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(pop3.commands, commands);
    QVERIFY(m_boxes->shown.empty());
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
    bool answered = false;
    QTimer::singleShot(0, m_server.get(), [this, &pop3, &answered] {
        list(pop3.address());
        answered = true;
    });
    QTimer quitWhenSilent;
    connect(&quitWhenSilent, &QTimer::timeout, m_server.get(), [&pop3, &commands, &quitWhenSilent] {
        if (pop3.peer.socket && pop3.commands.size() == commands.size()) {
            quitWhenSilent.stop();
            QCoreApplication::quit();
        }
    });
    quitWhenSilent.start(20);
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, m_server.get(), [] { QCoreApplication::exit(1); });
    limit.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    limit.stop();
    QVERIFY(answered);
    QVERIFY(m_client->programEnding());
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
    ClockDriver guard(m_env->clock, 1, 200);
    list(pop3.address());
    const QString link = QStringLiteral("<a href=\"/pop3?caltp=1&amp;pin=4711&amp;poppos=%1\">#%1</a>");
    QCOMPARE(deckBody(),
             (QStringList{QStringLiteral("<p><i>Remote mailboxes</i><br/>"), QStringLiteral("3 e-mail(s):<br/>"),
                          link.arg(1), QStringLiteral(" From: ann@example.org<br/>"),
                          QStringLiteral("  Sjt:First &amp; &lt;best&gt;<br/>"), link.arg(2),
                          QStringLiteral(" From: bo@example.org<br/>"), QStringLiteral("  Sjt:Second<br/>"),
                          link.arg(3), QStringLiteral(" From: carl@example.org<br/>"), QStringLiteral("  Sjt:<br/>"),
                          QStringLiteral(" <a href=\"/\">Main</a> ")}
              << closing));
    QCOMPARE(pop3.commands,
             (QList<QByteArray>{"CAPA", "USER ann", "PASS right", "STAT", "TOP 1 1", "TOP 2 1", "TOP 3 1", "QUIT"}));
    QVERIFY(m_boxes->shown.empty());
    QVERIFY(m_client->ReplyBuffer.isEmpty());
}

void TestPop3Reader::listLinksCarryTheMainPinForAnAccountWithoutOne()
{
    m_server->setup().setPinCode(QStringLiteral("9&9"));
    ScriptedPop3 pop3({threeMails.at(0)});
    ClockDriver guard(m_env->clock, 1, 200);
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
    ClockDriver guard(m_env->clock, 1, 200);
    mail(pop3.address(), QStringLiteral("2"));
    QCOMPARE(deckBody(), (QStringList{QStringLiteral("<p><i>E-mail #2:</i><br/>"),
                                      QStringLiteral(" From: bob@example.org<br/>  Sjt:Caf\u00e9<br/>"
                                                     "a=b and joined<br/>.hidden dot<br/>end<br/>"),
                                      QStringLiteral("<a href=\"/\">Main</a> ")}
                          << closing));
    QCOMPARE(pop3.commands, (QList<QByteArray>{"CAPA", "USER ann", "PASS right", "STAT", "TOP 2 150", "QUIT"}));
}

void TestPop3Reader::wrongPasswordIsRefusedAtOnce()
{
    ScriptedPop3 pop3(threeMails);
    const QDateTime start = m_env->clock.now();
    ClockDriver guard(m_env->clock, 1, 100);
    list(pop3.address(), QStringLiteral("wrong"));
    QVERIFY(start.secsTo(m_env->clock.now()) < 5);
    QCOMPARE(deckBody(),
             (QStringList{QStringLiteral("<p><i>Remote mailboxes</i><br/>"),
                          QStringLiteral("The mail server refused PASS: [AUTH] Authentication failed.<br/>"),
                          QStringLiteral(" <a href=\"/\">Main</a> ")}
              << closing));
    QCOMPARE(pop3.commands, (QList<QByteArray>{"CAPA", "USER ann", "PASS wrong", "QUIT"}));
}

void TestPop3Reader::rejectedQuitEndsItsWaitAtOnce()
{
    ScriptedPop3 pop3(threeMails);
    pop3.quitAnswer = "-ERR Not now.\r\n";
    const QDateTime start = m_env->clock.now();
    ClockDriver guard(m_env->clock, 1, 20);
    list(pop3.address());
    QVERIFY2(start.secsTo(m_env->clock.now()) < 10, qPrintable(QString::number(start.secsTo(m_env->clock.now()))));
    QCOMPARE(pop3.commands.last(), QByteArray("QUIT"));
    QCOMPARE(deckBody().value(1), QStringLiteral("3 e-mail(s):<br/>"));
}

void TestPop3Reader::passwordInTheClearIsLoggedOncePerAccount()
{
    ScriptedPop3 pop3(threeMails);
    ClockDriver guard(m_env->clock, 1, 20);
    list(pop3.address());
    list(pop3.address());
    list(pop3.address(), QStringLiteral("right"), QStringLiteral("2"));
    const QString line = QStringLiteral(": the password goes to ") + pop3.address() +
                         QStringLiteral(" without encryption (the server offers no STLS)");
    QCOMPARE(m_log->text().count(QStringLiteral("Mailbox 1") + line), 1);
    QCOMPARE(m_log->text().count(QStringLiteral("Mailbox 2") + line), 1);
    QVERIFY(!m_log->text().contains(QStringLiteral("right")));
}

void TestPop3Reader::positionBeyondTheCountShowsTheHeadingOnly()
{
    ScriptedPop3 pop3(threeMails);
    ClockDriver guard(m_env->clock, 1, 200);
    mail(pop3.address(), QStringLiteral("4"));
    QCOMPARE(deckBody(), QStringList{QStringLiteral("<p><i>E-mail #4:</i><br/>")}
                             << QStringLiteral("<a href=\"/\">Main</a> ") << closing);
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
    ClockDriver guard(m_env->clock, 1, 200);
    // While the dialogue runs the phone hangs up (its slot is reset) and maybe a new connection takes the slot.
    QTimer::singleShot(0, m_server.get(), [this, slotTaken] {
        ResetClientSlot(ClientSlotsForTests::of(*m_server), 2);
        if (slotTaken)
            ClientSlotsForTests::of(*m_server)[2].Serial = m_request.serial + 1;
    });
    list(pop3.address());
    QVERIFY(!QFile::exists(pagePath()));
    QCOMPARE(pop3.commands.value(pop3.commands.size() - 1), QByteArray("QUIT"));
}

void TestPop3Reader::missingPageDirectoryFailsBeforeAnyDialogue()
{
    ScriptedPop3 pop3(threeMails);
    QVERIFY_EXCEPTION_THROWN(m_reader->get_pop3(m_request, pop3.address(), QStringLiteral("ann"),
                                                QStringLiteral("right"), m_env->path(QStringLiteral("gone/pop32.tmp")),
                                                QStringLiteral("1")),
                             std::runtime_error);
    QTest::qWait(20);
    QVERIFY(pop3.peer.socket == nullptr);
}

QTEST_GUILESS_MAIN(TestPop3Reader)
#include "test_pop3_reader.moc"
