#include "running_server.h"

#include "base/clock.h"
#include "phone_routes.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QtTest>

namespace {

const QString mailUser = QStringLiteral("ann");

const QList<QByteArray> annsMails = {
    "From: Eve <eve@example.org>\nSubject: Lunch & more\n\nSee you at 12 <sharp>\n",
    "From: Bob <bob@example.org>\nSubject: Quoted\nContent-transfer-encoding: quoted-printable\n\n"
    "a=3Db and=\n joined\n",
    "From: Mia <mia@example.org>\nSubject: Third\n\nText\n",
};

// Items whose file names sort before every generated one, so that each is
// the first of its folder; the mail is the oldest of the inbox and unread.
struct KnownItem
{
    QString file;
    QByteArray text;
};

QList<KnownItem> knownItems(const QDate& today)
{
    const QByteArray day = today.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    return {
        {"contacts/000-a-quast.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:known-quast\r\nFN:Edda Quast\r\n"
                                     "N:Quast;Edda;;;\r\nORG:Quast & Partner\r\nTEL;TYPE=WORK,VOICE:+49 30 1234\r\n"
                                     "EMAIL;TYPE=INTERNET:edda@example.org\r\nEND:VCARD\r\n"},
        {"contacts/000-b-zeller.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:known-zeller\r\nFN:Bruno Zeller\r\n"
                                      "N:Zeller;Bruno;;;\r\nORG:Caf\xc3\xa9 S\xc3\xbc"
                                      "d\r\nEND:VCARD\r\n"},
        {"tasks/000-water.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillmoor//Test//EN\r\n"
                                "BEGIN:VTODO\r\nUID:known-task\r\nDTSTAMP:20261201T100000Z\r\n"
                                "SUMMARY:Water the plants\r\nDESCRIPTION:twice a week\r\nEND:VTODO\r\n"
                                "END:VCALENDAR\r\n"},
        {"notes/000-gate.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillmoor//Test//EN\r\n"
                               "BEGIN:VJOURNAL\r\nUID:known-note\r\nDTSTAMP:20261201T100000Z\r\n"
                               "DESCRIPTION:Gate code\\nfour seven one one\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n"},
        {"calendar/000-review.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillmoor//Test//EN\r\n"
                                    "BEGIN:VEVENT\r\nUID:known-meeting\r\nDTSTAMP:20261201T100000Z\r\n"
                                    "DTSTART:" +
                                        day + "T100000\r\nDTEND:" + day +
                                        "T110000\r\n"
                                        "SUMMARY:Fixture review\r\nLOCATION:Room 3\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"},
        {"inbox/new/1500000000.M1P1.known", "Received: from mx.example.org by mail.example.net;"
                                            " Fri, 14 Jul 2017 02:40:00 +0000\r\n"
                                            "From: Gate Keeper <gate@example.org>\r\nTo: owner@example.net\r\n"
                                            "Subject: Fixture & <mail>\r\nDate: Fri, 14 Jul 2017 02:40:00 +0000\r\n"
                                            "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
                                            "Please check the gate.\r\n"},
    };
}

QString binary(const QString& name)
{
    return qEnvironmentVariable("QUILLMOOR_BIN_DIR") + QLatin1Char('/') + name;
}

} // namespace

RunningServer::RunningServer() : today(appClock().now().date()), m_dovecot(QStringLiteral("secret")) {}

QString RunningServer::start()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    m_dovecot.mailboxes = {{mailUser, annsMails}};
    m_dovecot.imap = true;
    QString failure = m_dovecot.start();
    if (failure.isEmpty())
        failure = writeFiles();
    if (failure.isEmpty())
        failure = fillStore();
    if (failure.isEmpty())
        failure = startServer();
    return failure;
}

QString RunningServer::stop()
{
    m_server.stop();
    m_dovecot.stop();
    if (m_dovecot.storedMails(mailUser) != annsMails.size())
        return QStringLiteral("the mail server lost mails: %1 left").arg(m_dovecot.storedMails(mailUser));
    return QString();
}

QString RunningServer::url(const QByteArray& target) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + QString::fromLatin1(target);
}

QByteArray RunningServer::output() const
{
    QFile log(path(QStringLiteral("server.log")));
    log.open(QIODevice::ReadOnly);
    return log.readAll();
}

QString RunningServer::writeFiles()
{
    QFile menu(qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/site/index.wml"));
    if (!menu.open(QIODevice::ReadOnly))
        return QStringLiteral("no main menu deck at ") + menu.fileName();
    for (const char* folder : {"site", "config", "data", "store/inbox/new", "store/inbox/cur", "store/inbox/tmp",
                               "store/contacts", "store/calendar", "store/tasks", "store/notes"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(folder));
    writeFile(QStringLiteral("site/index.wml"), menu.readAll());
    writeFile(QStringLiteral("site/logo.png"), QByteArray::fromHex("89504e470d0a1a0a"));
    for (const KnownItem& item : knownItems(today))
        writeFile(QStringLiteral("store/") + item.file, item.text);
    m_port = freeLocalPort();
    writeFile(QStringLiteral("quillmoor_wap.ini"), settings());
    return QString();
}

QString RunningServer::fillStore()
{
    QProcess generator;
    generator.setProcessChannelMode(QProcess::MergedChannels);
    generator.start(binary(QStringLiteral("quillmoor_demo_store")),
                    {path(QStringLiteral("store")), "--contacts", "40", "--events", "60", "--recurring", "6", "--tasks",
                     "12", "--notes", "8", "--mails", "15"});
    if (!generator.waitForFinished(60000) || generator.exitCode() != 0)
        return QStringLiteral("the demo store was not written: ") + QString::fromLocal8Bit(generator.readAll());
    return QString();
}

QString RunningServer::startServer()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    m_server.setProcessEnvironment(environment);
    // Into a file: a pipe that nobody reads would stop the server once it is full.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setStandardOutputFile(path(QStringLiteral("server.log")));
    m_server.start(binary(QStringLiteral("quillmoor_wap")),
                   {"--headless", "--settings", path(QStringLiteral("quillmoor_wap.ini")), "--address", "127.0.0.1"});
    for (int attempt = 0; attempt < 100 && m_server.state() != QProcess::NotRunning; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (probe.waitForConnected(100))
            return QString();
        QTest::qWait(50);
    }
    return QStringLiteral("the server did not start listening: ") + QString::fromLocal8Bit(output());
}

void RunningServer::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(path(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QByteArray RunningServer::settings() const
{
    const QByteArray dir = m_dir.path().toUtf8();
    return "[Main]\r\nLocal_Port=" + QByteArray::number(m_port) + "\r\nWAP_Directory=" + dir +
           "/site/\r\nPIN_Code=" + PhonePins::pinCode.toUtf8() +
           "\r\n"
           "CMD_Title_1=Record & check\r\nCMD_Command_1=" ARGS_RECORDER " " +
           launchRecord().toUtf8() +
           " fixed\r\n"
           "CMD_Title_4=Broken\r\nCMD_Command_4=" +
           dir +
           "/no-such-program\r\n"
           "POP3_Title_2=Ann's <box>\r\nPOP3_Server_2=" +
           m_dovecot.address().toUtf8() + "\r\nPOP3_User_2=" + mailUser.toUtf8() +
           "\r\nPOP3_Pass_2=" + m_dovecot.password.toUtf8() + "\r\nPOP3_PIN_2=" + PhonePins::mailbox.toUtf8() +
           "\r\nPOP3_Title_3=Ann's IMAP\r\nPOP3_Server_3=" + m_dovecot.imapUrl().toUtf8() +
           "\r\nPOP3_User_3=" + mailUser.toUtf8() + "\r\nPOP3_Pass_3=" + m_dovecot.password.toUtf8() +
           "\r\nPOP3_PIN_3=" + PhonePins::mailbox.toUtf8() + "\r\n[Store]\r\nContacts=" + dir +
           "/store/contacts\r\nCalendar=" + dir + "/store/calendar\r\nTasks=" + dir + "/store/tasks\r\nNotes=" + dir +
           "/store/notes\r\nInbox=" + dir + "/store/inbox\r\n";
}
