#include "paging/paging_texts.h"
#include "paging/smtp_sender.h"
#include "tcp_line_dialogue.h"
#include "test_support.h"

#include <KCodecs>

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <deque>

class SmtpSenderTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void exampleExchangeAndMessage();
    void digestGoesWithCrLfLineBreaks();
    void lineOfOneDotIsStuffed();
    void refusedRecipientIsNotSent();
    void unreachableServerIsNotSent();
    void otherTextGoesAsUtf8();
    void serverNameNamesItsPort_data();
    void serverNameNamesItsPort();
    void repliesAreReadToTheirLastLine_data();
    void repliesAreReadToTheirLastLine();
    void busyConnectionTriesNothing();

private:
    QByteArrayList commandsSince(int first) const;
    QByteArray message(int number) const;
    int commandCount() const { return commandsSince(0).size(); }
    MailMessage mailTo(const QString& to, const QString& body) const;

    QTemporaryDir m_folder;
    QProcess m_server;
    int m_port = 0;
    int m_messages = 0;
};

namespace {

// A line dialogue that answers from a script and records what was asked of it.
class ScriptedDialogue : public LineDialogue
{
public:
    bool isBusy() const override { return busy; }
    bool open(const QString& host, quint16 port) override
    {
        opened << host + ':' + QString::number(port);
        return true;
    }
    bool write(const QByteArray& bytes) override
    {
        written << bytes;
        return !failWrites;
    }
    std::optional<QByteArray> readLine() override
    {
        if (replies.empty())
            return std::nullopt;
        const QByteArray line = replies.front();
        replies.pop_front();
        return line;
    }
    void close() override { ++closes; }
    QString errorText() const override { return QStringLiteral("no reply within 60 seconds"); }

    QStringList opened;
    QByteArrayList written;
    std::deque<QByteArray> replies;
    bool busy = false;
    bool failWrites = false;
    int closes = 0;
};

const QByteArray crlf = "\r\n";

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

} // namespace

void SmtpSenderTest::initTestCase()
{
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import aiosmtpd"});
    QVERIFY2(probe.waitForFinished(10000) && probe.exitCode() == 0,
             "the SMTP server peer is missing: install python3-aiosmtpd");
    m_port = freeLocalPort();
    const QString script = qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + "/tests/paging/smtp_recorder.py";
    m_server.start("/usr/bin/python3", {script, QString::number(m_port), m_folder.path()});
    QVERIFY(m_server.waitForStarted(5000));
    QVERIFY2(m_server.waitForReadyRead(10000) && m_server.readAllStandardOutput().contains("ready"),
             qPrintable(QString::fromLocal8Bit(m_server.readAllStandardError())));
}

void SmtpSenderTest::cleanupTestCase()
{
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
}

QByteArrayList SmtpSenderTest::commandsSince(int first) const
{
    QFile log(m_folder.filePath("commands.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList lines = log.readAll().split('\n');
    lines.removeLast();
    return lines.mid(first);
}

QByteArray SmtpSenderTest::message(int number) const
{
    QFile file(m_folder.filePath(QStringLiteral("%1.eml").arg(number, 3, 10, QLatin1Char('0'))));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

MailMessage SmtpSenderTest::mailTo(const QString& to, const QString& body) const
{
    return {QStringLiteral(" 127.0.0.1:%1 ").arg(m_port), " me@example.org ", to, " Meeting ", body};
}

void SmtpSenderTest::exampleExchangeAndMessage()
{
    TestEnvironment env;
    env.clock.set(QDateTime(QDate(2026, 12, 7), QTime(10, 5, 3), Qt::OffsetFromUTC, 3600));
    TcpLineDialogue link;
    SmtpSender sender(link);
    const int before = commandCount();
    const MailResult result =
        sender.send(mailTo(" pager@example.org ", "Calendar item:\r12/17 10:00 - 11:00\r Review\r"));
    QCOMPARE(result.outcome, MailResult::Sent);
    QCOMPARE(commandsSince(before), (QByteArrayList{"helo Zorbel", "mail from: <me@example.org>",
                                                    "rcpt to: <pager@example.org>", "data", "QUIT"}));
    QCOMPARE(message(++m_messages), QByteArray("Date:Mon, 07 Dec 2026 09:05:03 GMT\r\n"
                                               "From: me@example.org\r\n"
                                               "To: pager@example.org\r\n"
                                               "Subject: Meeting\r\n"
                                               "\r\n"
                                               "Calendar item:\r\n12/17 10:00 - 11:00\r\n Review\r\n\r\n"));
    QVERIFY(link.written.endsWith("\r\n.\r\nQUIT\r\n"));
    QVERIFY(onlyCrLfLineBreaks(link.written));
}

void SmtpSenderTest::digestGoesWithCrLfLineBreaks()
{
    TestEnvironment env;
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
    TcpLineDialogue link;
    QCOMPARE(SmtpSender(link).send(mailTo("pager@example.org", body)).outcome, MailResult::Sent);
    const QByteArray received = message(++m_messages);
    QVERIFY(received.endsWith("\r\n\r\nFor 12/17/26:\r\n\r\n09:30-10:30 :\r\n Team\r\n (Room 4)\r\nAgenda\r\n\r\n"
                              "All day\r\n Holiday\r\n\r\n"));
    QVERIFY(onlyCrLfLineBreaks(link.written));
}

void SmtpSenderTest::lineOfOneDotIsStuffed()
{
    TestEnvironment env;
    TcpLineDialogue link;
    const MailResult result = SmtpSender(link).send(mailTo("pager@example.org", ".\r\nfirst\r.\r..two\nlast"));
    QCOMPARE(result.outcome, MailResult::Sent);
    const QByteArray received = message(++m_messages);
    QVERIFY(link.written.contains("\r\n\r\n..\r\nfirst\r\n..\r\n...two\r\nlast\r\n.\r\n"));
    QVERIFY(received.endsWith("\r\n\r\n.\r\nfirst\r\n.\r\n..two\r\nlast\r\n"));
}

void SmtpSenderTest::refusedRecipientIsNotSent()
{
    TestEnvironment env;
    TcpLineDialogue link;
    const int before = commandCount();
    const MailResult result = SmtpSender(link).send(mailTo("refused@example.org", "Calendar item:\r"));
    QCOMPARE(result.outcome, MailResult::Failed);
    QCOMPARE(result.failure,
             QString("the SMTP server answered: 550 5.1.1 <refused@example.org>: Recipient address rejected"));
    QCOMPARE(commandsSince(before),
             (QByteArrayList{"helo Zorbel", "mail from: <me@example.org>", "rcpt to: <refused@example.org>", "QUIT"}));
    QVERIFY(!QFile::exists(m_folder.filePath(QStringLiteral("%1.eml").arg(m_messages + 1, 3, 10, QLatin1Char('0')))));
}

void SmtpSenderTest::unreachableServerIsNotSent()
{
    TestEnvironment env;
    TcpLineDialogue link;
    MailMessage mail = mailTo("pager@example.org", "x");
    mail.server = QStringLiteral("127.0.0.1:%1").arg(freeLocalPort());
    const MailResult result = SmtpSender(link).send(mail);
    QCOMPARE(result.outcome, MailResult::Failed);
    QVERIFY2(result.failure.startsWith("no reply from the SMTP server: Connection refused"),
             qPrintable(result.failure));
    QVERIFY(link.written.isEmpty());
}

void SmtpSenderTest::otherTextGoesAsUtf8()
{
    TestEnvironment env;
    TcpLineDialogue link;
    MailMessage mail = mailTo("pager@example.org", QString::fromUtf8("Café à 10:00\r.fin"));
    mail.subject = QString::fromUtf8("Réunion");
    QCOMPARE(SmtpSender(link).send(mail).outcome, MailResult::Sent);
    const QByteArray received = message(++m_messages);
    const int split = received.indexOf("\r\n\r\n");
    const QByteArrayList headers = received.left(split).split('\n');
    QCOMPARE(KCodecs::decodeRFC2047String(QString::fromLatin1(headers[3].mid(9).trimmed())),
             QString::fromUtf8("Réunion"));
    QCOMPARE(headers.mid(4), (QByteArrayList{"MIME-Version: 1.0\r", "Content-Type: text/plain; charset=utf-8\r",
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
    TestEnvironment env;
    ScriptedDialogue link;
    MailMessage mail = mailTo("pager@example.org", "x");
    mail.server = server;
    const MailResult result = SmtpSender(link).send(mail);
    QCOMPARE(link.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
    if (opened.isEmpty())
        QVERIFY(result.failure.startsWith("the SMTP server \""));
}

void SmtpSenderTest::repliesAreReadToTheirLastLine_data()
{
    QTest::addColumn<QByteArrayList>("replies");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QString>("failure");
    const QByteArrayList all = {
        "helo Zorbel", "mail from: <me@example.org>", "rcpt to: <pager@example.org>", "data", "<message>", "QUIT"};
    QTest::newRow("continuation lines")
        << QByteArrayList{"220-mail.example.org", "220-welcome", "220 ready", "250 hello", "250 ok", "250 ok", "354 go",
                          "250-queued",           "250 as 12",   "221 bye"}
        << int(MailResult::Sent) << all << "";
    QTest::newRow("greeting refused") << QByteArrayList{"421 too busy", "221 bye"} << int(MailResult::Failed)
                                      << QByteArrayList{"QUIT"} << "the SMTP server answered: 421 too busy";
    QTest::newRow("greeting never comes") << QByteArrayList{} << int(MailResult::Failed) << QByteArrayList{}
                                          << "no reply from the SMTP server: no reply within 60 seconds";
    QTest::newRow("message rejected after the data")
        << QByteArrayList{"220 ready", "250 hello", "250 ok", "250 ok", "354 go", "554 spam", "221 bye"}
        << int(MailResult::Failed) << all << "the SMTP server answered: 554 spam";
    QTest::newRow("no reply after the data")
        << QByteArrayList{"220 ready", "250 hello", "250 ok", "250 ok", "354 go"} << int(MailResult::Failed)
        << all.mid(0, 5) << "no reply from the SMTP server: no reply within 60 seconds";
    QTest::newRow("not a reply") << QByteArrayList{"220 ready", "hello there"} << int(MailResult::Failed)
                                 << all.mid(0, 1) << "the SMTP server answered: hello there";
}

void SmtpSenderTest::repliesAreReadToTheirLastLine()
{
    QFETCH(QByteArrayList, replies);
    QFETCH(int, outcome);
    QFETCH(QByteArrayList, commands);
    QFETCH(QString, failure);
    TestEnvironment env;
    ScriptedDialogue link;
    link.replies.assign(replies.begin(), replies.end());
    const MailResult result = SmtpSender(link).send(mailTo("pager@example.org", "x"));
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
    TestEnvironment env;
    ScriptedDialogue link;
    link.busy = true;
    SmtpSender sender(link);
    QVERIFY(sender.isBusy());
    QCOMPARE(sender.send(mailTo("pager@example.org", "x")).outcome, MailResult::Busy);
    QVERIFY(link.opened.isEmpty());
}

QTEST_GUILESS_MAIN(SmtpSenderTest)
#include "test_smtp_sender.moc"
