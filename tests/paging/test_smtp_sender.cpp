#include "mail/client_connection.h"
#include "mail_test_support.h"
#include "paging/client_line_dialogue.h"
#include "paging/paging_texts.h"
#include "paging/smtp_sender.h"
#include "smtp_recorder.h"
#include "test_support.h"
#include "wire_recorder.h"

#include <KCodecs>

#include <QSysInfo>
#include <QtTest>

#include <deque>
#include <memory>

// The sender over the program's own client connection, against a real SMTP
// server, with a recording proxy where the bytes on the wire are the point.
class SmtpSenderTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void exampleExchangeAndMessage();
    void digestGoesWithCrLfLineBreaks();
    void lineOfOneDotIsStuffed();
    void longLinesGoQuotedPrintable();
    void everyMailCarriesAMessageIdOfItsOwn_data();
    void everyMailCarriesAMessageIdOfItsOwn();
    void displayNamesStayInTheHeadersOnly_data();
    void displayNamesStayInTheHeadersOnly();
    void refusedRecipientIsNotSent();
    void unreachableServerIsTriedLater();
    void answer451IsTriedLaterAndThenSent();
    void heldQuitStillCountsTheMailSent();
    void otherTextGoesAsUtf8();
    void serverNameNamesItsPort_data();
    void serverNameNamesItsPort();
    void repliesAreReadToTheirLastLine_data();
    void repliesAreReadToTheirLastLine();
    void busyConnectionTriesNothing();
    void silentServerIsSentNothingMore_data();
    void silentServerIsSentNothingMore();

private:
    MailMessage mailTo(const QString& to, const QString& body, const QString& server = QString()) const;
    MailResult send(const MailMessage& mail) { return SmtpSender(*m_link).send(mail); }

    SmtpRecorder m_smtp;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ClientConnection> m_client;
    std::unique_ptr<ClientLineDialogue> m_link;
    // The 60-second waits pass in a fraction of a second.
    std::unique_ptr<ClockDriver> m_driver;
};

namespace {

// A line dialogue that answers from a script and records what was asked of it.
class ScriptedDialogue : public LineDialogue
{
public:
    bool isBusy() const override { return busy; }
    bool open(const QString& host, quint16 port, bool) override
    {
        opened << host + ':' + QString::number(port);
        return true;
    }
    bool startTls() override { return false; }
    bool isEncrypted() const override { return false; }
    bool write(const QByteArray& bytes) override
    {
        written << bytes;
        return !failWrites;
    }
    void noteGreeting() override { greeted = true; }
    bool writeLogin(const QByteArray& bytes) override { return greeted && write(bytes); }
    std::optional<QByteArray> readLine() override
    {
        if (replies.empty())
            return std::nullopt;
        const QByteArray line = replies.front();
        replies.pop_front();
        return line;
    }
    void close() override { ++closes; }
    QString errorText() const override { return QStringLiteral("did not answer within 60 seconds"); }
    bool errorLasts() const override { return false; }

    QStringList opened;
    QByteArrayList written;
    std::deque<QByteArray> replies;
    bool busy = false;
    bool failWrites = false;
    bool greeted = false;
    int closes = 0;
};

bool onlyCrLfLineBreaks(const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    }
    return true;
}

int longestLine(const QByteArray& bytes)
{
    int longest = 0;
    for (const QByteArray& line : bytes.split('\n'))
        longest = qMax(longest, int(line.size()) - (line.endsWith('\r') ? 1 : 0));
    return longest;
}

} // namespace

void SmtpSenderTest::initTestCase()
{
    const QString failure = m_smtp.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void SmtpSenderTest::cleanupTestCase()
{
    m_smtp.stop();
}

void SmtpSenderTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_client = std::make_unique<ClientConnection>();
    m_link = std::make_unique<ClientLineDialogue>(*m_client);
    m_driver = std::make_unique<ClockDriver>(m_env->clock, 1, 20);
}

void SmtpSenderTest::cleanup()
{
    QVERIFY(!m_client->isBusy());
    m_driver.reset();
    m_link.reset();
    m_client.reset();
    m_env.reset();
    m_smtp.setRules({});
}

MailMessage SmtpSenderTest::mailTo(const QString& to, const QString& body, const QString& server) const
{
    MailMessage mail;
    mail.server = server.isEmpty() ? QStringLiteral(" %1 ").arg(m_smtp.address()) : server;
    mail.from = QStringLiteral(" me@example.org ");
    mail.to = to;
    mail.subject = QStringLiteral(" Meeting ");
    mail.body = body;
    return mail;
}

void SmtpSenderTest::exampleExchangeAndMessage()
{
    m_env->clock.set(QDateTime(QDate(2026, 12, 7), QTime(10, 5, 3), Qt::OffsetFromUTC, 3600));
    m_driver.reset();
    WireRecorder wire(quint16(m_smtp.port));
    const int before = m_smtp.commands().size();
    const MailResult result = send(mailTo(" pager@example.org ", "Calendar item:\r12/17 10:00 - 11:00\r Review\r",
                                          QStringLiteral("127.0.0.1:%1").arg(wire.port())));
    QCOMPARE(result.outcome, MailResult::Sent);
    QCOMPARE(m_smtp.commands().mid(before), (QByteArrayList{"EHLO Zorbel", "mail from: <me@example.org>",
                                                            "rcpt to: <pager@example.org>", "data", "QUIT"}));
    QCOMPARE(withoutMessageId(m_smtp.messages().last()),
             QByteArray("Date: Mon, 07 Dec 2026 09:05:03 GMT\r\n"
                        "From: me@example.org\r\n"
                        "To: pager@example.org\r\n"
                        "Subject: Meeting\r\n"
                        "\r\n"
                        "Calendar item:\r\n12/17 10:00 - 11:00\r\n Review\r\n\r\n"));
    QVERIFY(wire.fromClient().endsWith("\r\n.\r\nQUIT\r\n"));
    QVERIFY(onlyCrLfLineBreaks(wire.fromClient()));
}

void SmtpSenderTest::everyMailCarriesAMessageIdOfItsOwn_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("domain");
    QTest::newRow("the sender's domain") << QStringLiteral(" Pager <me@Example.ORG> ") << QStringLiteral("Example.ORG");
    // The machine's name, where it is one a Message-ID can hold.
    const QString host = QSysInfo::machineHostName();
    const bool plainName =
        QRegularExpression(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$")).match(host).hasMatch();
    QTest::newRow("a sender without a domain")
        << QStringLiteral("pager") << (plainName ? host : QStringLiteral("localhost"));
}

void SmtpSenderTest::everyMailCarriesAMessageIdOfItsOwn()
{
    QFETCH(QString, from);
    QFETCH(QString, domain);
    MailMessage mail = mailTo("pager@example.org", "x");
    mail.from = from;
    QStringList ids;
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(send(mail).outcome, MailResult::Sent);
        const QString message = QString::fromLatin1(m_smtp.messages().last());
        const QRegularExpressionMatch id =
            QRegularExpression(QStringLiteral("\r\nMessage-ID: (<[0-9]{14}\\.[0-9a-f]{16}@([^>]+)>)\r\n"))
                .match(message);
        QVERIFY2(id.hasMatch(), qPrintable(message));
        QCOMPARE(id.captured(2), domain);
        ids << id.captured(1);
    }
    QVERIFY(ids.at(0) != ids.at(1));
}

void SmtpSenderTest::digestGoesWithCrLfLineBreaks()
{
    AgendaAppointment team;
    team.Start = QDateTime(QDate(2026, 12, 17), QTime(9, 30));
    team.End = QDateTime(QDate(2026, 12, 17), QTime(10, 30));
    team.Subject = "Team";
    team.Location = "Room 4";
    team.Body = "Agenda";
    AgendaAppointment holiday;
    holiday.Start = QDate(2026, 12, 17).startOfDay();
    holiday.AllDayEvent = true;
    holiday.Subject = "Holiday";
    const QString body =
        PagingTexts::scheduleDigest({team, holiday}, QDate(2026, 12, 17), PagingTexts::MailFormat::Standard);
    WireRecorder wire(quint16(m_smtp.port));
    QCOMPARE(send(mailTo("pager@example.org", body, QStringLiteral("127.0.0.1:%1").arg(wire.port()))).outcome,
             MailResult::Sent);
    QVERIFY(m_smtp.messages().last().endsWith(
        "\r\n\r\nFor 12/17/26:\r\n\r\n09:30-10:30 :\r\n Team\r\n (Room 4)\r\nAgenda\r\n\r\n"
        "All day\r\n Holiday\r\n\r\n"));
    QVERIFY(onlyCrLfLineBreaks(wire.fromClient()));
}

void SmtpSenderTest::lineOfOneDotIsStuffed()
{
    WireRecorder wire(quint16(m_smtp.port));
    const MailResult result = send(
        mailTo("pager@example.org", ".\r\nfirst\r.\r..two\nlast", QStringLiteral("127.0.0.1:%1").arg(wire.port())));
    QCOMPARE(result.outcome, MailResult::Sent);
    QVERIFY(wire.fromClient().contains("\r\n\r\n..\r\nfirst\r\n..\r\n...two\r\nlast\r\n.\r\n"));
    QVERIFY(m_smtp.messages().last().endsWith("\r\n\r\n.\r\nfirst\r\n.\r\n..two\r\nlast\r\n"));
}

void SmtpSenderTest::longLinesGoQuotedPrintable()
{
    const QString longLine = QStringLiteral("word ").repeated(600) + QStringLiteral("end");
    const QString body = QStringLiteral("Calendar item:\r") + longLine + QStringLiteral("\r.last");
    WireRecorder wire(quint16(m_smtp.port));
    const MailResult result = send(mailTo("pager@example.org", body, QStringLiteral("127.0.0.1:%1").arg(wire.port())));
    QCOMPARE(result.outcome, MailResult::Sent);
    QVERIFY2(longestLine(wire.fromClient()) <= SmtpSender::maxLineOctets,
             qPrintable(QString::number(longestLine(wire.fromClient()))));
    const QByteArray received = m_smtp.messages().last();
    QVERIFY(received.contains("\r\nContent-Transfer-Encoding: quoted-printable\r\n"));
    const QByteArray encoded = received.mid(received.indexOf("\r\n\r\n") + 4);
    QCOMPARE(QString::fromUtf8(KCodecs::quotedPrintableDecode(encoded)),
             QStringLiteral("Calendar item:\n") + longLine + QStringLiteral("\n.last\n"));
}

void SmtpSenderTest::displayNamesStayInTheHeadersOnly_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QByteArrayList>("envelope");
    QTest::addColumn<QByteArrayList>("headers");
    QTest::newRow("display names") << QStringLiteral(" Pager <pager@example.org> ")
                                   << QStringLiteral("\"Owner, Home\" <owner@example.org>")
                                   << QByteArrayList{"mail from: <pager@example.org>", "rcpt to: <owner@example.org>"}
                                   << QByteArrayList{"From: Pager <pager@example.org>",
                                                     "To: \"Owner, Home\" <owner@example.org>"};
    QTest::newRow("angle brackets alone")
        << QStringLiteral("<pager@example.org>") << QStringLiteral("owner@example.org")
        << QByteArrayList{"mail from: <pager@example.org>", "rcpt to: <owner@example.org>"}
        << QByteArrayList{"From: <pager@example.org>", "To: owner@example.org"};
    QTest::newRow("name beyond ASCII") << QStringLiteral("J\u00f6rg <joerg@example.org>")
                                       << QStringLiteral("owner@example.org")
                                       << QByteArrayList{"mail from: <joerg@example.org>",
                                                         "rcpt to: <owner@example.org>"}
                                       << QByteArrayList{"From: =?UTF-8?B?SsO2cmc=?= <joerg@example.org>",
                                                         "To: owner@example.org"};
}

void SmtpSenderTest::displayNamesStayInTheHeadersOnly()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QByteArrayList, envelope);
    QFETCH(QByteArrayList, headers);
    MailMessage mail = mailTo(to, "x");
    mail.from = from;
    const int before = m_smtp.commands().size();
    QCOMPARE(send(mail).outcome, MailResult::Sent);
    QCOMPARE(m_smtp.commands().mid(before + 1, 2), envelope);
    const QByteArrayList received = m_smtp.messages().last().split('\n');
    QCOMPARE((QByteArrayList{received.value(1).chopped(1), received.value(2).chopped(1)}), headers);
}

void SmtpSenderTest::refusedRecipientIsNotSent()
{
    const int before = m_smtp.commands().size();
    const int messages = m_smtp.messages().size();
    const MailResult result = send(mailTo("refused@example.org", "Calendar item:\r"));
    QCOMPARE(result.outcome, MailResult::Failed);
    QCOMPARE(result.failure,
             QString("the SMTP server answered: 550 5.1.1 <refused@example.org>: Recipient address rejected"));
    QCOMPARE(m_smtp.commands().mid(before),
             (QByteArrayList{"EHLO Zorbel", "mail from: <me@example.org>", "rcpt to: <refused@example.org>", "QUIT"}));
    QCOMPARE(m_smtp.messages().size(), messages);
}

void SmtpSenderTest::unreachableServerIsTriedLater()
{
    const QDateTime start = m_env->clock.now();
    const QString server = QStringLiteral("127.0.0.1:%1").arg(freeLocalPort());
    const MailResult result = send(mailTo("pager@example.org", "x", server));
    QCOMPARE(result.outcome, MailResult::TryLater);
    QCOMPARE(result.failure, QStringLiteral("the SMTP server ") + server + QStringLiteral(" refused the connection"));
    QVERIFY(start.secsTo(m_env->clock.now()) < 10);
    QCOMPARE(m_env->boxes.texts(), QStringList{"Unable to connect to 127.0.0.1.  Error 24061"});
}

void SmtpSenderTest::answer451IsTriedLaterAndThenSent()
{
    m_smtp.setRules({"data-451-once"});
    const int messages = m_smtp.messages().size();
    const MailResult first = send(mailTo("pager@example.org", "Calendar item:\r"));
    QCOMPARE(first.outcome, MailResult::TryLater);
    QCOMPARE(first.failure, QStringLiteral("the SMTP server answered: 451 4.3.0 Please try again later"));
    QCOMPARE(m_smtp.messages().size(), messages);
    QCOMPARE(send(mailTo("pager@example.org", "Calendar item:\r")).outcome, MailResult::Sent);
    QCOMPARE(m_smtp.messages().size(), messages + 1);
}

void SmtpSenderTest::heldQuitStillCountsTheMailSent()
{
    m_smtp.setRules({"hold-quit"});
    const int messages = m_smtp.messages().size();
    const QDateTime start = m_env->clock.now();
    QCOMPARE(send(mailTo("pager@example.org", "Calendar item:\r")).outcome, MailResult::Sent);
    QCOMPARE(m_smtp.messages().size(), messages + 1);
    // The QUIT wait runs to its limit and no further.
    const qint64 waited = start.secsTo(m_env->clock.now());
    QVERIFY2(waited >= 60 && waited < 70, qPrintable(QString::number(waited)));
}

void SmtpSenderTest::otherTextGoesAsUtf8()
{
    MailMessage mail = mailTo("pager@example.org", QString::fromUtf8("Café à 10:00\r.fin"));
    mail.subject = QString::fromUtf8("Réunion");
    QCOMPARE(send(mail).outcome, MailResult::Sent);
    const QByteArray received = m_smtp.messages().last();
    const int split = received.indexOf("\r\n\r\n");
    const QByteArrayList headers = received.left(split).split('\n');
    QCOMPARE(KCodecs::decodeRFC2047String(QString::fromLatin1(headers[3].mid(9).trimmed())),
             QString::fromUtf8("Réunion"));
    QVERIFY(headers[4].startsWith("Message-ID: <"));
    QCOMPARE(headers.mid(5), (QByteArrayList{"MIME-Version: 1.0\r", "Content-Type: text/plain; charset=utf-8\r",
                                             "Content-Transfer-Encoding: quoted-printable"}));
    QCOMPARE(QString::fromUtf8(KCodecs::quotedPrintableDecode(received.mid(split + 4))),
             QString::fromUtf8("Café à 10:00\n.fin\n"));
}

void SmtpSenderTest::serverNameNamesItsPort_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("opened");
    QTest::newRow("host alone") << " mail.example.org "
                                << "mail.example.org:25";
    QTest::newRow("host and port") << "mail.example.org:2525"
                                   << "mail.example.org:2525";
    QTest::newRow("bad port") << "mail.example.org:smtp"
                              << "";
    QTest::newRow("port out of range") << "mail.example.org:70000"
                                       << "";
    QTest::newRow("empty") << "  "
                           << "";
}

void SmtpSenderTest::serverNameNamesItsPort()
{
    QFETCH(QString, server);
    QFETCH(QString, opened);
    ScriptedDialogue link;
    MailMessage mail = mailTo("pager@example.org", "x");
    mail.server = server;
    const MailResult result = SmtpSender(link).send(mail);
    QCOMPARE(link.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
    if (opened.isEmpty()) {
        QCOMPARE(result.outcome, MailResult::Failed);
        QVERIFY(result.failure.startsWith("the SMTP server \""));
    }
}

void SmtpSenderTest::repliesAreReadToTheirLastLine_data()
{
    QTest::addColumn<QByteArrayList>("replies");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QString>("failure");
    const QByteArrayList all = {
        "helo Zorbel", "mail from: <me@example.org>", "rcpt to: <pager@example.org>", "data", "<message>", "QUIT"};
    const QString silent = QStringLiteral("the SMTP server mail.example.org:25 did not answer within 60 seconds");
    QTest::newRow("continuation lines")
        << QByteArrayList{"220-mail.example.org", "220-welcome", "220 ready", "250 hello", "250 ok", "250 ok", "354 go",
                          "250-queued",           "250 as 12",   "221 bye"}
        << int(MailResult::Sent) << all << "";
    QTest::newRow("greeting refused for now") << QByteArrayList{"421 too busy", "221 bye"} << int(MailResult::TryLater)
                                              << QByteArrayList{"QUIT"} << "the SMTP server answered: 421 too busy";
    QTest::newRow("greeting never comes")
        << QByteArrayList{} << int(MailResult::TryLater) << QByteArrayList{} << silent;
    QTest::newRow("message rejected after the data")
        << QByteArrayList{"220 ready", "250 hello", "250 ok", "250 ok", "354 go", "554 spam", "221 bye"}
        << int(MailResult::Failed) << all << "the SMTP server answered: 554 spam";
    QTest::newRow("no reply after the data") << QByteArrayList{"220 ready", "250 hello", "250 ok", "250 ok", "354 go"}
                                             << int(MailResult::TryLater) << all.mid(0, 5) << silent;
    QTest::newRow("not a reply") << QByteArrayList{"220 ready", "hello there"} << int(MailResult::Failed)
                                 << all.mid(0, 1) << "the SMTP server answered: hello there";
}

void SmtpSenderTest::repliesAreReadToTheirLastLine()
{
    QFETCH(QByteArrayList, replies);
    QFETCH(int, outcome);
    QFETCH(QByteArrayList, commands);
    QFETCH(QString, failure);
    ScriptedDialogue link;
    link.replies.assign(replies.begin(), replies.end());
    const MailResult result = SmtpSender(link).send(mailTo("pager@example.org", "x", "mail.example.org"));
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.failure, failure);
    QByteArrayList written;
    for (const QByteArray& bytes : link.written)
        written << (bytes.startsWith("Date:") ? QByteArray("<message>") : bytes.chopped(2));
    QCOMPARE(written, commands);
    QCOMPARE(link.closes, 1);
}

void SmtpSenderTest::busyConnectionTriesNothing()
{
    ScriptedDialogue link;
    link.busy = true;
    SmtpSender sender(link);
    QVERIFY(sender.isBusy());
    QCOMPARE(sender.send(mailTo("pager@example.org", "x")).outcome, MailResult::Busy);
    QVERIFY(link.opened.isEmpty());
}

void SmtpSenderTest::silentServerIsSentNothingMore_data()
{
    QTest::addColumn<bool>("programEnds");
    QTest::addColumn<QString>("why");
    QTest::newRow("the wait ends") << false << QStringLiteral("did not answer within 60 seconds");
    QTest::newRow("the program ends during the wait")
        << true << QStringLiteral("was left at once because the program is ending");
}

// A server that greets and then falls silent: once the wait for its reply
// to EHLO ends, by its limit or by the program's end, nothing more goes to it.
void SmtpSenderTest::silentServerIsSentNothingMore()
{
    QFETCH(bool, programEnds);
    QFETCH(QString, why);
    ScriptedPeer peer;
    peer.onConnected = [&peer] { peer.send("220 ready\r\n"); };
    const QString server = QStringLiteral("127.0.0.1:") + peer.port();
    MailMessage mail = mailTo("pager@example.org", "x", server);
    mail.user = QStringLiteral("me");
    mail.password = QStringLiteral("secret");
    MailResult result;
    if (!programEnds) {
        result = send(mail);
    } else {
        QTimer::singleShot(0, m_client.get(), [this, &mail, &result] { result = send(mail); });
        QTimer quitWhenAsked;
        connect(&quitWhenAsked, &QTimer::timeout, m_client.get(), [&peer, &quitWhenAsked] {
            if (peer.received.contains("EHLO")) {
                quitWhenAsked.stop();
                QCoreApplication::quit();
            }
        });
        quitWhenAsked.start(10);
        m_driver.reset();
        QCOMPARE(QCoreApplication::exec(), 0);
    }
    QCOMPARE(result.outcome, MailResult::TryLater);
    QCOMPARE(result.failure, QStringLiteral("the SMTP server ") + server + QLatin1Char(' ') + why);
    QTRY_COMPARE(peer.socket->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(peer.received, QByteArray("EHLO Zorbel\r\n"));
}

QTEST_GUILESS_MAIN(SmtpSenderTest)
#include "test_smtp_sender.moc"
