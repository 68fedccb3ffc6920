// Mail servers that misbehave while phones keep asking: a POP3 server that
// never answers, hangs up in the middle, talks nonsense or sends far too
// much, and an SMTP server that cannot be reached or refuses. The mailbox
// phone gets a complete card, the others are answered during the wait, the
// client connection is given back and nothing saved changes.
#include "mail_test_support.h"
#include "program_harness.h"

#include <QtTest>

#include <functional>

namespace {

const QByteArray bigMail = [] {
    QByteArray text = "From: Ann <ann@example.org>\r\nSubject: Too much\r\n\r\n";
    const QByteArray line(998, 'x');
    while (text.size() < 48 * 1024 * 1024)
        text += line + "\r\n";
    return text;
}();

// A POP3 server whose answer to each command the test decides; an answer
// followed by hangUp closes the connection after it.
class FaultyPop3
{
public:
    using Script = std::function<QByteArray(const QByteArray& command, bool& hangUp)>;
    explicit FaultyPop3(QByteArray greeting, Script script) : m_script(std::move(script))
    {
        peer.onConnected = [this, greeting] {
            ++connections;
            if (onConnected)
                onConnected();
            if (!greeting.isEmpty())
                peer.send(greeting);
        };
        peer.onReceived = [this] {
            int end;
            while (peer.socket && (end = peer.received.indexOf("\r\n")) >= 0) {
                const QByteArray command = peer.received.left(end);
                peer.received.remove(0, end + 2);
                bool hangUp = false;
                const QByteArray answer = m_script(command, hangUp);
                if (!answer.isEmpty())
                    peer.send(answer);
                if (hangUp)
                    peer.socket->disconnectFromHost();
            }
        };
    }
    QString address() const { return QStringLiteral("127.0.0.1:") + peer.port(); }

    ScriptedPeer peer;
    int connections = 0;
    std::function<void()> onConnected;

private:
    Script m_script;
};

QByteArray loginAnswer(const QByteArray& command)
{
    if (command.startsWith("USER") || command.startsWith("PASS") || command == "QUIT")
        return "+OK\r\n";
    if (command == "STAT")
        return "+OK 1 4242\r\n";
    return {};
}

QByteArray mailboxSettings(const QString& server)
{
    return "POP3_Title_1=Box\r\nPOP3_Server_1=" + server.toUtf8() +
           "\r\nPOP3_User_1=ann\r\nPOP3_Pass_1=pw-5531\r\nPOP3_PIN_1=5577\r\n";
}

} // namespace

class TestPeerFaults : public QObject
{
    Q_OBJECT

private slots:
    void pop3ServerMisbehaves_data();
    void pop3ServerMisbehaves();
    void answerOfAnEarlierExchangeIsNotTaken();
    void smtpServerFails_data();
    void smtpServerFails();

private:
    // Starts three phones once `trigger` is called and checks, when the
    // exchange is over, that they were all answered before it ended.
    struct Bystanders
    {
        std::vector<std::unique_ptr<AsyncPhone>> phones;
        bool exchangeOver = false;
        int answeredDuring = 0;
    };
    static void startBystanders(ProgramHarness& program, Bystanders& bystanders);
};

void TestPeerFaults::startBystanders(ProgramHarness& program, Bystanders& bystanders)
{
    if (!bystanders.phones.empty())
        return;
    for (const char* path : {"/index.wml", "/ocal?caltp=W&dat=12/17", "/ocon?caltp="}) {
        bystanders.phones.push_back(program.startGet(path));
        AsyncPhone* phone = bystanders.phones.back().get();
        phone->onFinished = [&bystanders, phone] {
            if (!bystanders.exchangeOver && isDeck(phone->answer))
                ++bystanders.answeredDuring;
        };
    }
}

void TestPeerFaults::pop3ServerMisbehaves_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QString>("behaviour");
    QTest::addColumn<bool>("single");
    for (const bool single : {false, true}) {
        const char* which = single ? "mail" : "list";
        QTest::addRow("never answers, %s", which) << QByteArray() << QStringLiteral("silent") << single;
        QTest::addRow("hangs up in the middle, %s", which)
            << QByteArray("+OK ready\r\n") << QStringLiteral("cut") << single;
        QTest::addRow("garbage, %s", which)
            << QByteArray("\x01\xfe\xff\xfd\x18 ** \r\n") << QStringLiteral("garbage") << single;
        QTest::addRow("huge answer, %s", which) << QByteArray("+OK ready\r\n") << QStringLiteral("huge") << single;
        QTest::addRow("offers STLS, then no TLS handshake, %s", which)
            << QByteArray("+OK ready\r\n") << QStringLiteral("stalled TLS") << single;
    }
}

void TestPeerFaults::pop3ServerMisbehaves()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QString, behaviour);
    QFETCH(bool, single);
    FaultyPop3 pop3(greeting, [&](const QByteArray& command, bool& hangUp) -> QByteArray {
        if (behaviour == QLatin1String("silent"))
            return {};
        if (behaviour == QLatin1String("garbage"))
            return QByteArray("\xff\xfb\x01 nonsense \x00\x07 for ", 21) + command + "\r\n";
        if (behaviour == QLatin1String("stalled TLS"))
            return command == "CAPA" ? "+OK\r\nUSER\r\nSTLS\r\n.\r\n" : command == "STLS" ? "+OK Begin TLS\r\n" : "";
        if (!command.startsWith("TOP"))
            return loginAnswer(command);
        if (behaviour == QLatin1String("cut")) {
            hangUp = true;
            return "+OK\r\nFrom: Ann <ann@exa";
        }
        return "+OK\r\n" + bigMail + ".\r\n";
    });
    ProgramHarness program(mailboxSettings(pop3.address()));
    ClockDriver driver(program.env.clock, 2, 10);
    Bystanders bystanders;
    pop3.onConnected = [&] { startBystanders(program, bystanders); };
    const QMap<QString, QByteArray> store = program.storeContent();
    const QByteArray settings = program.env.settingsText();

    const QByteArray answer = program.get(single ? "/pop3?caltp=1&pin=5577&poppos=1" : "/pop3?caltp=1&pin=5577");
    bystanders.exchangeOver = true;
    QVERIFY2(isDeck(answer, QStringLiteral("Mailbox content")), answer.left(400).constData());
    QCOMPARE(pop3.connections, 1);
    for (const auto& phone : bystanders.phones)
        QVERIFY2(isDeck(phone->answer), phone->answer.left(300).constData());
    QCOMPARE(bystanders.answeredDuring, 3);
    QVERIFY(!program.core->client.isBusy());
    QVERIFY(!program.core->client.isLoaded());
    // However much the server sent, the card holds the start of one mail.
    QVERIFY(answer.size() < 4096);
    QCOMPARE(program.storeContent(), store);
    QCOMPARE(program.env.settingsText(), settings);
    QVERIFY(isDeck(program.get("/index.wml")));
    QCOMPARE(int(program.server().connections().ActiveClients()), 0);
}

// A single mail is read without waiting for the answer to QUIT; that answer
// must not be taken for the greeting of the next exchange, which would then
// read every answer one step late (the count from "+OK Logged in").
void TestPeerFaults::answerOfAnEarlierExchangeIsNotTaken()
{
    ScriptedPop3 pop3({"From: Ann <ann@example.org>\r\nSubject: Hello\r\n\r\nText\r\n"});
    pop3.password = "pw-5531";
    ProgramHarness program(mailboxSettings(pop3.address()));
    for (int round = 0; round < 3; ++round) {
        const QByteArray mail = program.get("/pop3?caltp=1&pin=5577&poppos=1");
        QVERIFY2(bodyOf(mail).contains("Sjt:Hello"), mail.constData());
        const QByteArray list = program.get("/pop3?caltp=1&pin=5577");
        QVERIFY2(bodyOf(list).contains("\r\n1 e-mail(s):<br/>\r\n"), list.constData());
    }
}

void TestPeerFaults::smtpServerFails_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("nothing listens") << QStringLiteral("closed");
    QTest::newRow("connection never accepted") << QStringLiteral("pending");
    QTest::newRow("refuses") << QStringLiteral("refuses");
    QTest::newRow("hangs up after the greeting") << QStringLiteral("hangs up");
}

void TestPeerFaults::smtpServerFails()
{
    QFETCH(QString, kind);
    SilentPort pending;
    ScriptedPeer smtp;
    QString server = QStringLiteral("127.0.0.1:") + QString::number(freeLocalPort());
    if (kind == QLatin1String("pending")) {
        server = QStringLiteral("127.0.0.1:") + pending.port();
    } else if (kind != QLatin1String("closed")) {
        server = QStringLiteral("127.0.0.1:") + smtp.port();
        smtp.onConnected = [&] {
            smtp.send(kind == QLatin1String("refuses") ? "554 No service here\r\n" : "220 ready\r\n");
            if (kind == QLatin1String("hangs up"))
                smtp.socket->disconnectFromHost();
        };
        smtp.onReceived = [&] {
            if (kind == QLatin1String("refuses") && smtp.socket)
                smtp.send("554 No\r\n");
        };
    }
    ProgramHarness program;
    program.env.writeSettings(program.env.settingsText() + "[Pager]\r\nSMTP_Server=" + server.toUtf8() +
                              "\r\nFrom=pager@example.org\r\nTo=owner@example.org\r\nSubject=Page\r\n");
    program.core->paging.load();
    const QByteArray settings = program.env.settingsText();
    ClockDriver driver(program.env.clock, 2, 10);
    Bystanders bystanders;
    QTimer::singleShot(50, &program.core->server, [&] { startBystanders(program, bystanders); });

    const MailResult result =
        program.core->paging.send_mail(QStringLiteral("Reminder"), QStringLiteral("Meeting at 10"));
    QTRY_VERIFY_WITH_TIMEOUT(bystanders.phones.size() == 3, 5000);
    bystanders.exchangeOver = true;
    // A refusal is for good; a server that cannot be reached or hangs up is tried again later.
    QCOMPARE(result.outcome, kind == QLatin1String("refuses") ? MailResult::Failed : MailResult::TryLater);
    QVERIFY(!result.failure.isEmpty());
    for (const auto& phone : bystanders.phones)
        QTRY_VERIFY_WITH_TIMEOUT(phone->done && isDeck(phone->answer), 5000);
    QVERIFY(!program.core->client.isBusy());
    QCOMPARE(program.env.settingsText(), settings);
    QVERIFY(isDeck(program.get("/index.wml")));
}

QTEST_GUILESS_MAIN(TestPeerFaults)
#include "test_peer_faults.moc"
