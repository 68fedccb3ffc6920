// The paging server over the program's own client connection and SMTP
// sender, against a real SMTP server that is down for a minute, answers 451
// once or holds every QUIT: no reminder or digest is lost or sent twice.
#include "base/event_log.h"
#include "mail/client_connection.h"
#include "paging/client_line_dialogue.h"
#include "paging/paging_server.h"
#include "paging/smtp_sender.h"
#include "paging_fakes.h"
#include "smtp_recorder.h"
#include "test_support.h"

#include <QtTest>

#include <memory>

namespace {

QDateTime at(const QString& time)
{
    return QDateTime(QDate(2026, 12, 17), QTime::fromString(time, QStringLiteral("HH:mm:ss")));
}

AgendaAppointment meeting(const QString& subject, const QString& start)
{
    AgendaAppointment appointment;
    appointment.EntryID = subject;
    appointment.Start = at(start);
    appointment.End = appointment.Start.addSecs(1800);
    appointment.Subject = subject;
    appointment.ReminderSet = true;
    appointment.ReminderMinutesBeforeStart = 15;
    return appointment;
}

// The subjects of the mails the server accepted, in their order.
QStringList subjectsOf(const QByteArrayList& messages)
{
    QStringList subjects;
    for (const QByteArray& message : messages) {
        const int at = message.indexOf("\r\nSubject: ") + 11;
        QString subject = QString::fromUtf8(message.mid(at, message.indexOf("\r\n", at) - at));
        const int body = message.indexOf("\r\n\r\n") + 4;
        if (subject == QLatin1String("Reminder"))
            subject += QStringLiteral(": ") + QString::fromUtf8(message.mid(body).split('\r').value(2).trimmed());
        subjects << subject;
    }
    return subjects;
}

} // namespace

class PagingDeliveryTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void serverDownForAMinute();
    void answer451Once();
    void everyQuitHeld();
    void restartAfterASentReminder_data();
    void restartAfterASentReminder();
    void restartWithTheClockSetBack();
    void ledgerForgetsPastOccurrences();

private:
    void tickAt(const QString& time);
    // The program ends and starts again: a new paging server with the same
    // settings and state, started at `time`.
    void restartAt(const QDateTime& time);

    std::unique_ptr<SmtpRecorder> m_smtp;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<ClientConnection> m_client;
    std::unique_ptr<ClientLineDialogue> m_link;
    std::unique_ptr<SmtpSender> m_sender;
    FakeAgenda m_agenda;
    FakeScreenSaver m_saver;
    std::unique_ptr<PagingServer> m_paging;
    std::unique_ptr<ClockDriver> m_driver;
};

void PagingDeliveryTest::init()
{
    m_smtp = std::make_unique<SmtpRecorder>();
    const QString failure = m_smtp->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_env = std::make_unique<TestEnvironment>();
    m_log = std::make_unique<EventLog>();
    setEventLog(m_log.get());
    m_env->writeSettings("[Pager]\r\nSMTP_Server=" + m_smtp->address().toUtf8() +
                         "\r\nFrom=Pager <pager@example.org>\r\nTo=owner@example.org\r\nSubject=Reminder\r\n"
                         "Check_Interval=1\r\nDaily_Mail_Time=08:00\r\nSend_Task=1\r\nSend_Schedule=1\r\n"
                         "Week_Ends=0\r\n");
    m_client = std::make_unique<ClientConnection>();
    m_link = std::make_unique<ClientLineDialogue>(*m_client);
    m_sender = std::make_unique<SmtpSender>(*m_link);
    m_agenda.appointments = {meeting(QStringLiteral("Board"), QStringLiteral("08:15:00")),
                             meeting(QStringLiteral("Lunch"), QStringLiteral("08:17:00"))};
    m_paging = std::make_unique<PagingServer>(m_agenda, *m_sender, m_saver);
    m_paging->load();
    m_env->clock.set(at(QStringLiteral("07:30:00")));
    m_paging->startStop();
    // A wait's 60 seconds pass in about a second.
    m_driver = std::make_unique<ClockDriver>(m_env->clock, 1, 20);
}

void PagingDeliveryTest::cleanup()
{
    QVERIFY(!m_client->isBusy());
    m_driver.reset();
    m_paging.reset();
    m_sender.reset();
    m_link.reset();
    m_client.reset();
    setEventLog(nullptr);
    m_log.reset();
    m_env.reset();
    m_smtp.reset();
}

void PagingDeliveryTest::tickAt(const QString& time)
{
    m_env->clock.set(at(time));
    m_paging->minuteCheck();
}

void PagingDeliveryTest::restartAt(const QDateTime& time)
{
    m_paging = std::make_unique<PagingServer>(m_agenda, *m_sender, m_saver);
    m_paging->load();
    m_env->clock.set(time);
    m_paging->startStop();
}

void PagingDeliveryTest::restartAfterASentReminder_data()
{
    QTest::addColumn<QByteArray>("interval");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("restart");
    QTest::addColumn<QStringList>("after");
    // Board's reminder is at 08:00, Lunch's at 08:02.
    QTest::newRow("restart in the minute of the reminder")
        << QByteArray("1") << QStringList{"08:00:05"} << QStringLiteral("08:00:20")
        << QStringList{"08:01:20", "08:02:20", "08:03:20"};
    QTest::newRow("restart three minutes later, looking ten minutes ahead")
        << QByteArray("10") << QStringList{"07:51:05"} << QStringLiteral("07:54:05")
        << QStringList{"07:55:05", "07:56:05", "07:59:05", "08:00:05", "08:01:05"};
}

// Each reminder reaches the SMTP server once, however the restart falls.
void PagingDeliveryTest::restartAfterASentReminder()
{
    QFETCH(QByteArray, interval);
    QFETCH(QStringList, before);
    QFETCH(QString, restart);
    QFETCH(QStringList, after);
    m_env->writeSettings(m_env->settingsText().replace("Check_Interval=1", "Check_Interval=" + interval));
    restartAt(at(QStringLiteral("07:30:00")));
    for (const QString& time : before)
        tickAt(time);
    QCOMPARE(subjectsOf(m_smtp->messages()).filter(QStringLiteral("Board")), QStringList{"Reminder: Board"});
    restartAt(at(restart));
    for (const QString& time : after)
        tickAt(time);
    QCOMPARE(subjectsOf(m_smtp->messages()).filter(QStringLiteral("Reminder")),
             (QStringList{"Reminder: Board", "Reminder: Lunch"}));
    QCOMPARE(m_log->text().count(QStringLiteral("Board, reminder at 08:00")), 1);
}

// The daily mail of a day goes once, even when the clock is set back past
// its minute across a restart.
void PagingDeliveryTest::restartWithTheClockSetBack()
{
    tickAt(QStringLiteral("08:00:10"));
    QCOMPARE(subjectsOf(m_smtp->messages()).mid(0, 2), (QStringList{"Tasks", "My today's schedule"}));
    restartAt(at(QStringLiteral("07:59:30")));
    tickAt(QStringLiteral("08:00:30"));
    tickAt(QStringLiteral("08:01:30"));
    QCOMPARE(subjectsOf(m_smtp->messages()).filter(QStringLiteral("Tasks")), QStringList{"Tasks"});
    QCOMPARE(subjectsOf(m_smtp->messages()).filter(QStringLiteral("schedule")), QStringList{"My today's schedule"});
    // The next day's mail goes as before.
    restartAt(at(QStringLiteral("07:59:30")).addDays(1));
    m_env->clock.set(at(QStringLiteral("08:00:30")).addDays(1));
    m_paging->minuteCheck();
    QCOMPARE(subjectsOf(m_smtp->messages()).filter(QStringLiteral("Tasks")), (QStringList{"Tasks", "Tasks"}));
}

// The state file keeps what is still to be looked at: a day later the
// reminders of the past occurrences are gone from it.
void PagingDeliveryTest::ledgerForgetsPastOccurrences()
{
    tickAt(QStringLiteral("08:00:10"));
    tickAt(QStringLiteral("08:02:10"));
    QFile ledger(SentMailLedger::pathFor(m_env->settingsFile()));
    QVERIFY(ledger.open(QIODevice::ReadOnly));
    const QByteArray sent = ledger.readAll();
    ledger.close();
    QVERIFY2(sent.contains("\"Board\"") && sent.contains("\"Lunch\""), sent.constData());
    QVERIFY(sent.contains("\"taskList\": \"2026-12-17\""));
    m_agenda.appointments.clear();
    m_env->clock.set(at(QStringLiteral("07:00:00")).addDays(1));
    m_paging->minuteCheck();
    QVERIFY(ledger.open(QIODevice::ReadOnly));
    const QByteArray nextDay = ledger.readAll();
    QVERIFY2(!nextDay.contains("Board") && !nextDay.contains("Lunch"), nextDay.constData());
    QVERIFY(nextDay.contains("\"schedule\": \"2026-12-17\""));
}

void PagingDeliveryTest::serverDownForAMinute()
{
    tickAt(QStringLiteral("07:59:20"));
    m_smtp->stop();
    tickAt(QStringLiteral("08:00:10"));
    QVERIFY(m_smtp->messages().isEmpty());
    const QString refused =
        QStringLiteral("the SMTP server ") + m_smtp->address() + QStringLiteral(" refused the connection");
    QVERIFY2(m_log->text().contains(QStringLiteral("Page not sent: ") + refused +
                                    QStringLiteral(" (Board, reminder at 08:00); next try at 08:01 (attempt 2 of 5)")),
             qPrintable(m_log->text()));
    QVERIFY(m_log->text().contains(QStringLiteral("Task list not sent: ") + refused));
    QVERIFY(m_smtp->start().isEmpty());
    for (const char* time : {"08:01:10", "08:02:10", "08:03:10", "08:04:10", "08:05:10"})
        tickAt(QLatin1String(time));
    QCOMPARE(subjectsOf(m_smtp->messages()),
             (QStringList{"Tasks", "My today's schedule", "Reminder: Board", "Reminder: Lunch"}));
    QVERIFY(m_log->text().contains(QStringLiteral("Page sent late: Board, reminder at 08:00")));
    QVERIFY(m_log->text().contains(QStringLiteral("Page sent: Lunch, reminder at 08:02")));
}

void PagingDeliveryTest::answer451Once()
{
    m_smtp->setRules({"data-451-once"});
    for (const char* time : {"07:59:20", "08:00:10", "08:01:10", "08:02:10", "08:03:10", "08:04:10"})
        tickAt(QLatin1String(time));
    QCOMPARE(subjectsOf(m_smtp->messages()),
             (QStringList{"My today's schedule", "Reminder: Board", "Tasks", "Reminder: Lunch"}));
    QVERIFY(m_log->text().contains(QStringLiteral("Task list not sent: the SMTP server answered: 451 4.3.0 Please "
                                                  "try again later; next try at 08:01 (attempt 2 of 5)")));
}

void PagingDeliveryTest::everyQuitHeld()
{
    m_smtp->setRules({"hold-quit"});
    tickAt(QStringLiteral("08:00:10"));
    // Each held QUIT took a minute: the ticks of the minutes in between never ran.
    QVERIFY(m_env->clock.now() >= at(QStringLiteral("08:03:00")));
    m_paging->minuteCheck();
    m_paging->minuteCheck();
    QCOMPARE(subjectsOf(m_smtp->messages()),
             (QStringList{"Tasks", "My today's schedule", "Reminder: Board", "Reminder: Lunch"}));
    QVERIFY(m_log->text().contains(QStringLiteral("Page sent late: Lunch, reminder at 08:02")));
}

QTEST_GUILESS_MAIN(PagingDeliveryTest)
#include "test_paging_delivery.moc"
