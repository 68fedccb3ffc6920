#include "reader_harness.h"
#include "scripted_imap.h"

#include "base/settings.h"
#include "platform/system/file_table.h"

#include <QtTest>

#include <memory>

// The reader of IMAP folders against a server played by the test: the
// framing of answers (literals, pieces), and the cases that need a server to
// refuse, to end the dialogue or to fall silent.
class TestImapReader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cardsDoNotDependOnHowAnswersArrive_data();
    void cardsDoNotDependOnHowAnswersArrive();
    void listTakesTheLastMailsInOneFetch();
    void mailGoneFromTheFolderSaysSo();
    void silenceEndsTheDialogueWhereItFalls_data();
    void silenceEndsTheDialogueWhereItFalls();
    void refusalEndsTheDialogue_data();
    void refusalEndsTheDialogue();
    void programEndDuringAWaitSendsNothingMore();
    void loginCarriesTextsAQuotedStringCannotAsLiterals();
    void serverThatDisablesLoginGetsNoPassword();
    void preauthenticatedConnectionGetsNoPassword();
    void answerTooLargeEndsTheDialogue();
    void requiredStartTlsNotOfferedSendsNoPassword();
    void passwordInTheClearIsLoggedOnce_data();
    void passwordInTheClearIsLoggedOnce();

private:
    QStringList deckBody() const { return m_harness->deckBody(); }
    void list(const QString& server, const QString& user = QStringLiteral("ann"),
              const QString& password = QStringLiteral("right"));
    void mail(const QString& server, const QString& position);

    std::unique_ptr<ReaderHarness> m_harness;
};

namespace {

// The second mail's text holds what would end the FETCH answer (its tag A4) read by lines, not by
// its literal's length.
const QList<QByteArray> threeMails = {
    "From: Ann <ann@example.org>\r\nSubject: First & <best>\r\n\r\nBody one\r\n",
    "From: \"Bo\" <bo@example.org>\r\nSubject: Second \xff\r\n\r\nA4 OK done\r\n)\r\n{12}\r\n* BYE no\r\n",
    "From: carl@example.org\r\n\r\nNo subject, no angle brackets\r\n",
};

QStringList listEntries()
{
    return {QStringLiteral("3 e-mail(s):<br/>"),
            QStringLiteral("<a href=\"/pop3?caltp=1&amp;pin=4711&amp;poppos=1\">#1</a>"),
            QStringLiteral(" From: ann@example.org<br/>"),
            QStringLiteral("  Sjt:First &amp; &lt;best&gt;<br/>"),
            QStringLiteral("<a href=\"/pop3?caltp=1&amp;pin=4711&amp;poppos=2\">#2</a>"),
            QStringLiteral(" From: bo@example.org<br/>"),
            QStringLiteral("  Sjt:Second \u00ff<br/>"),
            QStringLiteral("<a href=\"/pop3?caltp=1&amp;pin=4711&amp;poppos=3\">#3</a>"),
            QStringLiteral(" From: carl@example.org<br/>"),
            QStringLiteral("  Sjt:<br/>")};
}

const QList<QByteArray> login = {"CAPABILITY", "AUTHENTICATE", "EXAMINE"};

} // namespace

void TestImapReader::init()
{
    m_harness = std::make_unique<ReaderHarness>();
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_PIN_1"), QStringLiteral("4711"));
}

void TestImapReader::cleanup()
{
    QVERIFY(!m_harness->client.isBusy());
    QVERIFY(!m_harness->client.isLoaded());
    QCOMPARE(FileTable::openCount(), 0);
    QCOMPARE(m_harness->boxes.asked, 0);
    m_harness.reset();
}

void TestImapReader::list(const QString& server, const QString& user, const QString& password)
{
    m_harness->list(server, user, password);
}

void TestImapReader::mail(const QString& server, const QString& position)
{
    m_harness->mail(server, QStringLiteral("ann"), QStringLiteral("right"), position);
}

void TestImapReader::cardsDoNotDependOnHowAnswersArrive_data()
{
    QTest::addColumn<int>("pieceSize");
    QTest::newRow("whole answers") << 0;
    QTest::newRow("bytes one by one") << 1;
    QTest::newRow("pieces of 7") << 7;
}

void TestImapReader::cardsDoNotDependOnHowAnswersArrive()
{
    QFETCH(int, pieceSize);
    ScriptedImap imap(threeMails);
    imap.pieceSize = pieceSize;
    list(imap.url());
    QCOMPARE(deckBody(), listDeck(listEntries()));
    QCOMPARE(imap.words(), login + QList<QByteArray>({"FETCH", "LOGOUT"}));
    mail(imap.url(), QStringLiteral("2"));
    QCOMPARE(deckBody(),
             mailDeck(QStringLiteral("2"), {QStringLiteral(" From: bo@example.org<br/>  Sjt:Second \u00ff<br/>"
                                                           "A4 OK done<br/>)<br/>{12}<br/>* BYE no<br/>")}));
}

void TestImapReader::listTakesTheLastMailsInOneFetch()
{
    QList<QByteArray> mails;
    for (int i = 1; i <= 120; ++i)
        mails << "From: s" + QByteArray::number(i) + "@example.org\r\nSubject: Mail " + QByteArray::number(i) +
                     "\r\n\r\nText\r\n";
    ScriptedImap imap(mails);
    list(imap.url());
    const QStringList body = deckBody();
    QCOMPARE(body.value(1), QStringLiteral("120 e-mail(s):<br/>"));
    QCOMPARE(body.size(), 2 + 3 * Pop3Reader::listLimit + 1 + deckClosing().size());
    QCOMPARE(body.value(2), QStringLiteral("<a href=\"/pop3?caltp=1&amp;pin=4711&amp;poppos=71\">#71</a>"));
    QCOMPARE(body.value(4), QStringLiteral("  Sjt:Mail 71<br/>"));
    QCOMPARE(body.value(2 + 3 * 49), QStringLiteral("<a href=\"/pop3?caltp=1&amp;pin=4711&amp;poppos=120\">#120</a>"));
    QVERIFY(imap.lines.contains("A4 FETCH 71:120 (BODY.PEEK[HEADER.FIELDS (FROM SUBJECT CONTENT-TYPE)])"));
}

void TestImapReader::mailGoneFromTheFolderSaysSo()
{
    ScriptedImap imap(threeMails);
    // The folder still counts three, but the third mail is gone when it is fetched.
    imap.answers.insert("FETCH", "~ OK Fetch completed.\r\n");
    mail(imap.url(), QStringLiteral("3"));
    QCOMPARE(deckBody(), mailDeck(QStringLiteral("3"), {QStringLiteral("E-mail not in mailbox anymore.<br/>")}));
    QCOMPARE(imap.words(), login + QList<QByteArray>({"FETCH", "LOGOUT"}));
}

void TestImapReader::silenceEndsTheDialogueWhereItFalls_data()
{
    QTest::addColumn<QByteArray>("silentFrom");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QList<QByteArray>>("words");
    QTest::addColumn<QStringList>("before");
    QTest::newRow("no greeting") << QByteArray("greeting") << false << QList<QByteArray>() << QStringList();
    QTest::newRow("no answer to CAPABILITY") << QByteArray("CAPABILITY") << false << login.mid(0, 1) << QStringList();
    QTest::newRow("no answer to AUTHENTICATE")
        << QByteArray("AUTHENTICATE") << false << login.mid(0, 2) << QStringList();
    QTest::newRow("no answer to EXAMINE") << QByteArray("EXAMINE") << true << login << QStringList();
    QTest::newRow("no answer to the FETCH of the list")
        << QByteArray("FETCH") << false << login + QList<QByteArray>{"FETCH"}
        << QStringList{QStringLiteral("3 e-mail(s):<br/>")};
    QTest::newRow("no answer to the FETCH of a mail")
        << QByteArray("FETCH") << true << login + QList<QByteArray>{"FETCH"} << QStringList();
}

// A server that falls silent gets no further command after the 60 seconds of
// the wait, its connection is closed, and the card says that it did not answer.
void TestImapReader::silenceEndsTheDialogueWhereItFalls()
{
    QFETCH(QByteArray, silentFrom);
    QFETCH(bool, single);
    QFETCH(QList<QByteArray>, words);
    QFETCH(QStringList, before);
    ScriptedImap imap(threeMails);
    imap.silentFrom = silentFrom;
    const qint64 waited = m_harness->secondsTaken(
        [&] {
            if (single)
                mail(imap.url(), QStringLiteral("2"));
            else
                list(imap.url());
        },
        5);
    QVERIFY2(waited >= 60 && waited <= 70, qPrintable(QString::number(waited)));
    const QStringList lines = before + QStringList{QStringLiteral("The mail server ") + imap.address() +
                                                   QStringLiteral(" did not answer within 60 seconds.<br/>")};
    QCOMPARE(deckBody(), single ? mailDeck(QStringLiteral("2"), lines) : listDeck(lines));
    QTRY_VERIFY(imap.peer.socket && imap.peer.socket->state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(imap.words(), words);
    QVERIFY(m_harness->boxes.shown.empty());
}

void TestImapReader::refusalEndsTheDialogue_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<QByteArray>>("words");
    const QList<QByteArray> logout = {"LOGOUT"};
    QTest::newRow("greeting BYE") << QByteArray("greeting") << QByteArray("* BYE Too many connections\r\n")
                                  << QStringList{QStringLiteral(
                                         "The mail server refused the connection: Too many connections<br/>")}
                                  << QList<QByteArray>();
    QTest::newRow("BYE to CAPABILITY") << QByteArray("CAPABILITY") << QByteArray("* BYE Shutting down\r\n")
                                       << QStringList{QStringLiteral(
                                              "The mail server refused CAPABILITY: Shutting down<br/>")}
                                       << login.mid(0, 1);
    QTest::newRow("NO to the login") << QByteArray("AUTHENTICATE") << QByteArray("~ NO [UNAVAILABLE] Try later\r\n")
                                     << QStringList{QStringLiteral(
                                            "The mail server refused AUTHENTICATE: [UNAVAILABLE] Try later<br/>")}
                                     << login.mid(0, 2) + logout;
    QTest::newRow("NO to EXAMINE")
        << QByteArray("EXAMINE") << QByteArray("~ NO [NONEXISTENT] Mailbox doesn't exist: INBOX\r\n")
        << QStringList{QStringLiteral(
               "The mail server refused EXAMINE: [NONEXISTENT] Mailbox doesn&apos;t exist: INBOX<br/>")}
        << login + logout;
    QTest::newRow("BAD to FETCH") << QByteArray("FETCH") << QByteArray("~ BAD Error in IMAP command\r\n")
                                  << QStringList{QStringLiteral("3 e-mail(s):<br/>"),
                                                 QStringLiteral(
                                                     "The mail server refused FETCH 1:3: Error in IMAP command<br/>")}
                                  << login + QList<QByteArray>{"FETCH"} + logout;
    QTest::newRow("BYE in the middle of FETCH")
        << QByteArray("FETCH") << QByteArray("* 1 FETCH (BODY[HEADER.FIELDS (FROM)] {2}\r\n\r\n)\r\n* BYE Gone\r\n")
        << QStringList{QStringLiteral("3 e-mail(s):<br/>"),
                       QStringLiteral("<a href=\"/pop3?caltp=1&amp;pin=4711&amp;poppos=1\">#1</a>"),
                       QStringLiteral(" From: <br/>"), QStringLiteral("  Sjt:<br/>"),
                       QStringLiteral("The mail server refused FETCH 1:3: Gone<br/>")}
        << login + QList<QByteArray>{"FETCH"};
}

void TestImapReader::refusalEndsTheDialogue()
{
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, lines);
    QFETCH(QList<QByteArray>, words);
    ScriptedImap imap(threeMails);
    if (word == "greeting")
        imap.greeting = answer;
    else
        imap.answers.insert(word, answer);
    QVERIFY2(m_harness->secondsTaken([&] { list(imap.url()); }, 20) < 10, "a refusal ends its wait at once");
    QCOMPARE(deckBody(), listDeck(lines));
    QCOMPARE(imap.words(), words);
}

// The program ends (the main window closes, SIGTERM) while the reader waits
// for the list: the dialogue ends where it stands.
void TestImapReader::programEndDuringAWaitSendsNothingMore()
{
    ScriptedImap imap(threeMails);
    imap.silentFrom = "FETCH";
    const ReaderHarness::ProgramEnd end =
        m_harness->endProgramDuring([&] { list(imap.url()); }, [&] { return imap.words().contains("FETCH"); });
    QCOMPARE(end.exitCode, 0);
    QVERIFY(end.answered);
    QVERIFY(m_harness->client.programEnding());
    QTRY_COMPARE(imap.peer.socket->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(imap.words(), login + QList<QByteArray>{"FETCH"});
    QVERIFY(deckBody().contains(QStringLiteral("The mail server ") + imap.address() +
                                QStringLiteral(" was left at once because the program is ending.<br/>")));
}

void TestImapReader::loginCarriesTextsAQuotedStringCannotAsLiterals()
{
    ScriptedImap imap(threeMails);
    imap.capabilities = "IMAP4rev1";
    imap.user = "j\xc3\xbcrgen";
    imap.password = "pa\"ss\\word";
    list(imap.url(), QStringLiteral("j\u00fcrgen"), QStringLiteral("pa\"ss\\word"));
    QCOMPARE(deckBody().value(1), QStringLiteral("3 e-mail(s):<br/>"));
    // The user name in eight bits goes as a literal; the password as a quoted string with its escapes.
    QCOMPARE(imap.lines.mid(1, 3), (QList<QByteArray>{"A2 LOGIN {7}", "j\xc3\xbcrgen", " \"pa\\\"ss\\\\word\""}));
}

void TestImapReader::serverThatDisablesLoginGetsNoPassword()
{
    ScriptedImap imap(threeMails);
    imap.capabilities = "IMAP4rev1 LOGINDISABLED";
    list(imap.url());
    QCOMPARE(deckBody(), listDeck({QStringLiteral("The mail server refused LOGIN: LOGINDISABLED<br/>")}));
    QCOMPARE(imap.words(), (QList<QByteArray>{"CAPABILITY", "LOGOUT"}));
}

void TestImapReader::preauthenticatedConnectionGetsNoPassword()
{
    ScriptedImap imap(threeMails);
    imap.greeting = "* PREAUTH Logged in as ann\r\n";
    list(imap.url());
    QCOMPARE(deckBody(), listDeck(listEntries()));
    QCOMPARE(imap.words(), (QList<QByteArray>{"EXAMINE", "FETCH", "LOGOUT"}));
}

void TestImapReader::answerTooLargeEndsTheDialogue()
{
    ScriptedImap imap(threeMails);
    imap.answers.insert("FETCH", "* 2 FETCH (BODY[HEADER] {99999999}\r\nFrom: x\r\n");
    mail(imap.url(), QStringLiteral("2"));
    QCOMPARE(deckBody(), mailDeck(QStringLiteral("2"), {QStringLiteral("The mail server ") + imap.address() +
                                                        QStringLiteral(" sent an answer too large to read.<br/>")}));
    QCOMPARE(imap.words(), login + QList<QByteArray>{"FETCH"});
}

void TestImapReader::requiredStartTlsNotOfferedSendsNoPassword()
{
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_Security_1"), QStringLiteral("starttls"));
    ScriptedImap imap(threeMails);
    list(imap.url());
    QCOMPARE(deckBody(), listDeck({QStringLiteral("The mail server ") + imap.address() +
                                   QStringLiteral(" offers no STARTTLS, so the user name and password were not "
                                                  "sent.<br/>")}));
    QCOMPARE(imap.words(), (QList<QByteArray>{"CAPABILITY", "LOGOUT"}));
    QVERIFY(!m_harness->log.text().contains(QStringLiteral("without encryption")));
}

void TestImapReader::passwordInTheClearIsLoggedOnce_data()
{
    QTest::addColumn<QString>("security");
    QTest::addColumn<QByteArray>("capabilities");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QList<QByteArray>>("words");
    QTest::newRow("no STARTTLS offered") << QStringLiteral("auto") << QByteArray("IMAP4rev1 AUTH=PLAIN")
                                         << QStringLiteral("the server offers no STARTTLS") << login;
    QTest::newRow("security none, STARTTLS offered")
        << QStringLiteral("none") << QByteArray("IMAP4rev1 STARTTLS AUTH=PLAIN")
        << QStringLiteral("its connection security is none") << login;
}

void TestImapReader::passwordInTheClearIsLoggedOnce()
{
    QFETCH(QString, security);
    QFETCH(QByteArray, capabilities);
    QFETCH(QString, why);
    QFETCH(QList<QByteArray>, words);
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_Security_1"), security);
    ScriptedImap imap(threeMails);
    imap.capabilities = capabilities;
    list(imap.url());
    mail(imap.url(), QStringLiteral("1"));
    QCOMPARE(deckBody().value(1), QStringLiteral(" From: ann@example.org<br/>  Sjt:First &amp; &lt;best&gt;<br/>"
                                                 "Body one<br/>"));
    QCOMPARE(imap.words().mid(0, 3), words);
    const QString line = QStringLiteral("Mailbox 1: the password goes to ") + imap.address() +
                         QStringLiteral(" without encryption (") + why + QLatin1Char(')');
    QCOMPARE(m_harness->log.text().count(line), 1);
}

QTEST_GUILESS_MAIN(TestImapReader)
#include "test_imap_reader.moc"
