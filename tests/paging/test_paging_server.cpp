#include "base/event_log.h"
#include "base/settings.h"
#include "paging/paging_server.h"
#include "paging_fakes.h"
#include "test_support.h"

#include <QtTest>

#include <memory>

class PagingServerTest : public QObject
{
    Q_OBJECT
private slots:
    void dailyMailGoesOutOnceAtOrAfterItsMinute_data();
    void dailyMailGoesOutOnceAtOrAfterItsMinute();
    void busyClientLeavesTheDailyMailForTheNextTick();
    void reminderIsPagedOnceWithinItsWindow_data();
    void reminderIsPagedOnceWithinItsWindow();
    void checkNowDoesNotPageAgain();
    void eachOccurrenceIsPagedOnce();
    void minutesWithoutACheckArePagedLate();
    void transientFailureIsTriedAgainWithAPause_data();
    void transientFailureIsTriedAgainWithAPause();
    void permanentFailureIsNotTriedAgain();
    void digestThatFailedForNowGoesAtALaterTick();
    void onlyRemindersOfTheNextFifteenDaysAreLookedAt();
    void screenSaverFlagHoldsPagesBack_data();
    void screenSaverFlagHoldsPagesBack();
    void tickDuringEarlierWorkIsSkipped();
    void busyClientLeavesPagesForTheNextTick();
    void storeFailureEndsTheCheckAndKeepsTheTimer();
    void refusedPageIsReportedNotSent();
    void smtpLoginGoesWithEveryMail_data();
    void smtpLoginGoesWithEveryMail();
    void startStopAndCheckNowStatuses();
};

namespace {

const QString tasksSubject = QStringLiteral("Tasks");
const QString scheduleSubject = QStringLiteral("My today's schedule");

QDateTime at(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

AgendaAppointment meeting(const QDateTime& start, int reminderMinutes, bool reminderSet = true)
{
    AgendaAppointment appointment;
    appointment.Start = start;
    appointment.End = start.addSecs(3600);
    appointment.Subject = QStringLiteral("Review");
    appointment.ReminderSet = reminderSet;
    appointment.ReminderMinutesBeforeStart = reminderMinutes;
    return appointment;
}

// A paging server with its own settings file, clock, store, mail and screen saver.
struct Fixture
{
    explicit Fixture(const QByteArray& pager)
    {
        setEventLog(&log);
        env.writeSettings("[Pager]\r\nSMTP_Server=127.0.0.1\r\nFrom=me@example.org\r\nTo=pager@example.org\r\n"
                          "Subject= Meeting \r\n" +
                          pager);
        server.load();
    }
    ~Fixture() { setEventLog(nullptr); }

    void startAt(const QString& when)
    {
        env.clock.set(at(when));
        server.startStop();
    }
    void tickAt(const QString& when)
    {
        env.clock.set(at(when));
        server.minuteCheck();
    }

    TestEnvironment env;
    EventLog log;
    FakeAgenda agenda;
    RecordingMail mail;
    FakeScreenSaver saver;
    PagingServer server{agenda, mail, saver};
};

} // namespace

void PagingServerTest::dailyMailGoesOutOnceAtOrAfterItsMinute_data()
{
    QTest::addColumn<QByteArray>("pager");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QStringList>("mailed"); // "tick number: subject"

    const QByteArray both = "Daily_Mail_Time=08:00\r\nSend_Task=1\r\nSend_Schedule=1\r\nWeek_Ends=1\r\n";
    const QStringList atEight = {"1: " + tasksSubject, "1: " + scheduleSubject};
    QTest::newRow("the tick within the minute, tasks first")
        << both << "2026-12-17 07:00:00"
        << QStringList{"2026-12-17 07:59:40", "2026-12-17 08:00:40", "2026-12-17 08:01:40"} << atEight;
    QTest::newRow("never twice a day") << both << "2026-12-17 07:00:00"
                                       << QStringList{"2026-12-17 07:59:05", "2026-12-17 08:00:05",
                                                      "2026-12-17 08:00:55", "2026-12-17 23:59:00"}
                                       << atEight;
    QTest::newRow("a late tick still sends it")
        << both << "2026-12-17 07:00:00" << QStringList{"2026-12-17 07:59:40", "2026-12-17 08:03:10"} << atEight;
    QTest::newRow("started after the minute: not that day, the next")
        << both << "2026-12-17 08:00:20"
        << QStringList{"2026-12-17 08:01:20", "2026-12-17 09:00:00", "2026-12-18 07:59:59", "2026-12-18 08:00:01"}
        << QStringList{"3: " + tasksSubject, "3: " + scheduleSubject};
    QTest::newRow("not on week-ends when so set")
        << both << "2026-12-19 07:00:00"
        << QStringList{"2026-12-19 08:00:30", "2026-12-20 08:00:30", "2026-12-21 08:00:30"}
        << QStringList{"2: " + tasksSubject, "2: " + scheduleSubject};
    QTest::newRow("on week-ends when not set")
        << QByteArray("Daily_Mail_Time=08:00\r\nSend_Task=1\r\nSend_Schedule=1\r\nWeek_Ends=0\r\n")
        << "2026-12-19 07:00:00" << QStringList{"2026-12-19 08:00:30"}
        << QStringList{"0: " + tasksSubject, "0: " + scheduleSubject};
    QTest::newRow("the schedule alone") << QByteArray("Daily_Mail_Time=08:00\r\nSend_Task=0\r\nSend_Schedule=1\r\n")
                                        << "2026-12-17 07:00:00" << QStringList{"2026-12-17 08:00:30"}
                                        << QStringList{"0: " + scheduleSubject};
    QTest::newRow("an hour without its leading zero never matches")
        << QByteArray("Daily_Mail_Time=8:00\r\n") << "2026-12-17 07:00:00"
        << QStringList{"2026-12-17 08:00:30", "2026-12-17 09:00:30"} << QStringList{};
}

void PagingServerTest::dailyMailGoesOutOnceAtOrAfterItsMinute()
{
    QFETCH(QByteArray, pager);
    QFETCH(QString, start);
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, mailed);
    Fixture f(pager);
    f.startAt(start);
    QStringList seen;
    for (int i = 0; i < ticks.size(); ++i) {
        const size_t before = f.mail.sent.size();
        f.tickAt(ticks[i]);
        for (size_t m = before; m < f.mail.sent.size(); ++m)
            seen << QString::number(i) + ": " + f.mail.sent[m].subject;
    }
    QCOMPARE(seen, mailed);
}

void PagingServerTest::busyClientLeavesTheDailyMailForTheNextTick()
{
    Fixture f("Daily_Mail_Time=08:00\r\nSend_Task=1\r\nSend_Schedule=1\r\n");
    f.startAt("2026-12-17 07:00:00");
    f.mail.busy = true;
    f.tickAt("2026-12-17 08:00:30");
    QVERIFY(f.mail.sent.empty());
    QCOMPARE(f.server.status(), QString("Mail connection busy: the mail waits for the next check."));

    // The client becomes busy again right after the task list went out.
    f.mail.busy = false;
    f.mail.duringSend = [&f] { f.mail.busy = true; };
    f.tickAt("2026-12-17 08:01:30");
    QCOMPARE(f.mail.subjects(), QStringList{tasksSubject});

    f.mail.busy = false;
    f.mail.duringSend = nullptr;
    f.tickAt("2026-12-17 08:02:30");
    f.tickAt("2026-12-17 08:03:30");
    QCOMPARE(f.mail.subjects(), (QStringList{tasksSubject, scheduleSubject}));
}

void PagingServerTest::reminderIsPagedOnceWithinItsWindow_data()
{
    QTest::addColumn<QByteArray>("interval");
    QTest::addColumn<QStringList>("pagedAt");
    QTest::newRow("N = 10: once, at 09:36") << QByteArray("10") << QStringList{"09:36"};
    QTest::newRow("N = 1: once, at 09:45") << QByteArray("1") << QStringList{"09:45"};
    QTest::newRow("blank counts as 10") << QByteArray() << QStringList{"09:36"};
}

void PagingServerTest::reminderIsPagedOnceWithinItsWindow()
{
    QFETCH(QByteArray, interval);
    QFETCH(QStringList, pagedAt);
    Fixture f(interval.isEmpty() ? QByteArray() : "Check_Interval=" + interval + "\r\n");
    f.agenda.appointments = {meeting(at("2026-12-17 10:00:00"), 15), meeting(at("2026-12-17 09:50:00"), 0, false)};
    f.startAt("2026-12-17 09:00:00");
    QStringList paged;
    for (int minute = 20; minute <= 59; ++minute) {
        const size_t before = f.mail.sent.size();
        f.tickAt(QStringLiteral("2026-12-17 09:%1:20").arg(minute));
        if (f.mail.sent.size() > before)
            paged << QStringLiteral("09:%1").arg(minute);
        QCOMPARE(f.mail.sent.size(), before + (f.mail.sent.size() > before ? 1 : 0));
    }
    QCOMPARE(paged, pagedAt);
    const MailMessage& page = f.mail.sent.front();
    QCOMPARE(page.subject, QString("Meeting"));
    QCOMPARE(page.body, QString("Calendar item:\r12/17 10:00 - 11:00\r Review\r"));
    QCOMPARE(page.to, QString("pager@example.org"));
    if (interval.isEmpty())
        QCOMPARE(ReadSetting("Pager", "Check_Interval"), QString("10"));
}

void PagingServerTest::checkNowDoesNotPageAgain()
{
    Fixture f("Check_Interval=10\r\n");
    f.agenda.appointments = {meeting(at("2026-12-17 10:00:00"), 15)};
    f.startAt("2026-12-17 09:00:00");
    f.tickAt("2026-12-17 09:38:20");
    QCOMPARE(f.mail.sent.size(), size_t(1));
    f.server.startStop();
    f.env.clock.set(at("2026-12-17 09:40:00"));
    f.server.checkNow();
    QCOMPARE(f.mail.sent.size(), size_t(1));
    QCOMPARE(f.server.status(), QString("Completed."));
}

void PagingServerTest::eachOccurrenceIsPagedOnce()
{
    Fixture f("Check_Interval=30\r\n");
    // Two occurrences of one recurring meeting, and another meeting at the same time.
    AgendaAppointment first = meeting(at("2026-12-17 10:00:00"), 15);
    first.EntryID = QStringLiteral("standup");
    AgendaAppointment second = first;
    second.Start = at("2026-12-17 10:20:00");
    AgendaAppointment other = meeting(at("2026-12-17 10:00:00"), 15);
    other.EntryID = QStringLiteral("review");
    f.agenda.appointments = {first, second, other};
    f.startAt("2026-12-17 09:00:00");
    for (int minute = 30; minute <= 59; ++minute)
        f.tickAt(QStringLiteral("2026-12-17 09:%1:20").arg(minute));
    QCOMPARE(f.mail.sent.size(), size_t(3));
    QCOMPARE(f.mail.sentAt,
             (std::vector<QDateTime>{at("2026-12-17 09:30:20"), at("2026-12-17 09:30:20"), at("2026-12-17 09:36:20")}));
}

void PagingServerTest::minutesWithoutACheckArePagedLate()
{
    Fixture f("Check_Interval=1\r\n");
    f.agenda.appointments = {meeting(at("2026-12-17 08:15:00"), 15), meeting(at("2026-12-17 08:17:00"), 15)};
    f.startAt("2026-12-17 07:30:00");
    f.tickAt("2026-12-17 07:59:40");
    // The ticks of 08:00 to 08:02 never ran (the one before overran).
    f.tickAt("2026-12-17 08:03:05");
    QCOMPARE(f.mail.sent.size(), size_t(2));
    QVERIFY(f.log.text().contains("Page sent late: Review, reminder at 08:00"));
    QVERIFY(f.log.text().contains("Page sent late: Review, reminder at 08:02"));
    f.tickAt("2026-12-17 08:04:05");
    QCOMPARE(f.mail.sent.size(), size_t(2));

    // A check after a stop looks from its own minute on, as Check Now does.
    Fixture g("Check_Interval=1\r\n");
    g.agenda.appointments = {meeting(at("2026-12-17 08:15:00"), 15)};
    g.startAt("2026-12-17 07:30:00");
    g.server.startStop();
    g.startAt("2026-12-17 08:01:00");
    g.tickAt("2026-12-17 08:02:00");
    QVERIFY(g.mail.sent.empty());
}

void PagingServerTest::transientFailureIsTriedAgainWithAPause_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<QStringList>("triedAt");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("sent at the second attempt")
        << 1 << QStringList{"09:45", "09:46"} << QStringLiteral("Page sent late: Review, reminder at 09:45");
    QTest::newRow("sent at the third attempt, after a pause of two minutes")
        << 2 << QStringList{"09:45", "09:46", "09:48"} << QStringLiteral("Page sent late: Review, reminder at 09:45");
    QTest::newRow("given up after five attempts")
        << 9 << QStringList{"09:45", "09:46", "09:48", "09:52", "10:00"}
        << QStringLiteral("Page not sent: the SMTP server 127.0.0.1:25 refused the connection (Review, reminder "
                          "at 09:45); given up after 5 attempts");
}

void PagingServerTest::transientFailureIsTriedAgainWithAPause()
{
    QFETCH(int, failures);
    QFETCH(QStringList, triedAt);
    QFETCH(QString, lastLine);
    Fixture f("Check_Interval=1\r\n");
    f.agenda.appointments = {meeting(at("2026-12-17 10:00:00"), 15)};
    for (int i = 0; i < failures; ++i)
        f.mail.answers.push_back({MailResult::TryLater, "the SMTP server 127.0.0.1:25 refused the connection"});
    f.startAt("2026-12-17 09:00:00");
    for (int minute = 44; minute <= 80; ++minute)
        f.tickAt(at("2026-12-17 09:00:30").addSecs(60 * minute).toString("yyyy-MM-dd HH:mm:ss"));
    QStringList tried;
    for (const QDateTime& when : f.mail.sentAt)
        tried << when.toString("HH:mm");
    QCOMPARE(tried, triedAt);
    const QStringList lines = f.log.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.last().mid(18), lastLine);
    QVERIFY(f.log.text().contains("Page not sent: the SMTP server 127.0.0.1:25 refused the connection (Review, "
                                  "reminder at 09:45); next try at 09:46 (attempt 2 of 5)"));
}

void PagingServerTest::permanentFailureIsNotTriedAgain()
{
    Fixture f("Check_Interval=1\r\n");
    f.agenda.appointments = {meeting(at("2026-12-17 10:00:00"), 15)};
    f.mail.answer = {MailResult::Failed, "the SMTP server answered: 550 no such user"};
    f.startAt("2026-12-17 09:00:00");
    for (int minute = 44; minute <= 59; ++minute)
        f.tickAt(QStringLiteral("2026-12-17 09:%1:30").arg(minute));
    QCOMPARE(f.mail.sent.size(), size_t(1));
    QCOMPARE(f.log.text().count("Page not sent"), 1);
}

void PagingServerTest::digestThatFailedForNowGoesAtALaterTick()
{
    Fixture f("Daily_Mail_Time=08:00\r\nSend_Task=1\r\nSend_Schedule=1\r\nWeek_Ends=0\r\n");
    f.mail.answers.push_back({MailResult::TryLater, "the SMTP server answered: 451 4.3.0 Please try again later"});
    f.startAt("2026-12-17 07:00:00");
    f.tickAt("2026-12-17 08:00:30");
    QCOMPARE(f.server.status(),
             QString("Task list not sent: the SMTP server answered: 451 4.3.0 Please try again later"));
    QVERIFY(f.log.text().contains("Task list not sent: the SMTP server answered: 451 4.3.0 Please try again later; "
                                  "next try at 08:01 (attempt 2 of 5)"));
    f.tickAt("2026-12-17 08:01:30");
    f.tickAt("2026-12-17 08:02:30");
    QCOMPARE(f.mail.subjects(), (QStringList{tasksSubject, scheduleSubject, tasksSubject}));
    QVERIFY(f.log.text().contains("Task list sent."));
}

void PagingServerTest::onlyRemindersOfTheNextFifteenDaysAreLookedAt()
{
    Fixture f("Check_Interval=10\r\n");
    const QDateTime now = at("2026-12-17 09:00:10");
    // Both reminders fall due now; only the meeting inside the fifteen days counts.
    f.agenda.appointments = {meeting(now.addDays(14), 14 * 24 * 60), meeting(now.addDays(16), 16 * 24 * 60)};
    f.startAt("2026-12-17 08:00:00");
    f.tickAt("2026-12-17 09:00:10");
    QCOMPARE(f.agenda.asked.size(), size_t(1));
    QCOMPARE(f.agenda.asked.front().first, QDate(2026, 12, 17));
    QCOMPARE(f.agenda.asked.front().second, QDate(2027, 1, 1));
    QCOMPARE(f.mail.sent.size(), size_t(1));
    QVERIFY(f.mail.sent.front().body.contains("12/31 09:00"));
}

void PagingServerTest::screenSaverFlagHoldsPagesBack_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("paged");
    QTest::addColumn<bool>("asked");
    QTest::newRow("flag set, screen saver off") << QByteArray("1") << false << false << true;
    QTest::newRow("flag set, screen saver on") << QByteArray("1") << true << true << true;
    QTest::newRow("flag clear") << QByteArray("0") << false << true << false;
}

void PagingServerTest::screenSaverFlagHoldsPagesBack()
{
    QFETCH(QByteArray, flag);
    QFETCH(bool, active);
    QFETCH(bool, paged);
    QFETCH(bool, asked);
    Fixture f("Check_Interval=10\r\nScreen_Saver_Only=" + flag + "\r\n");
    f.saver.active = active;
    f.agenda.appointments = {meeting(at("2026-12-17 10:00:00"), 15)};
    f.startAt("2026-12-17 09:00:00");
    f.tickAt("2026-12-17 09:40:00");
    QCOMPARE(!f.mail.sent.empty(), paged);
    QCOMPARE(f.saver.questions > 0, asked);
    f.tickAt("2026-12-17 09:41:00");
    const int heldBack = f.log.text().count("Page held back while the screen saver is off: Review, reminder at 09:45");
    QCOMPARE(heldBack, flag == "1" && !active ? 1 : 0);
}

void PagingServerTest::tickDuringEarlierWorkIsSkipped()
{
    Fixture f("Check_Interval=10\r\n");
    f.agenda.appointments = {meeting(at("2026-12-17 10:00:00"), 15)};
    f.startAt("2026-12-17 09:00:00");
    // Ticks that arrive while the store is read and while the page is sent.
    f.agenda.duringAccess = [&f] { f.server.minuteCheck(); };
    f.mail.duringSend = [&f] { f.server.minuteCheck(); };
    f.tickAt("2026-12-17 09:40:00");
    QCOMPARE(f.agenda.asked.size(), size_t(1));
    QCOMPARE(f.mail.sent.size(), size_t(1));
    QVERIFY(!f.server.isWorking());
    QCOMPARE(f.server.status(), QString("Waiting for next interval (60sec)"));
}

void PagingServerTest::busyClientLeavesPagesForTheNextTick()
{
    Fixture f("Check_Interval=1\r\n");
    f.agenda.appointments = {meeting(at("2026-12-17 10:00:00"), 15)};
    f.startAt("2026-12-17 09:00:00");
    f.mail.busy = true;
    f.tickAt("2026-12-17 09:45:10");
    QVERIFY(f.mail.sent.empty());
    f.mail.busy = false;
    f.tickAt("2026-12-17 09:46:10");
    QCOMPARE(f.mail.sent.size(), size_t(1));
    f.tickAt("2026-12-17 09:47:10");
    QCOMPARE(f.mail.sent.size(), size_t(1));

    // Within a wider window the page left over is not sent twice in one tick.
    Fixture g("Check_Interval=10\r\n");
    g.agenda.appointments = {meeting(at("2026-12-17 10:00:00"), 15)};
    g.startAt("2026-12-17 09:00:00");
    g.mail.busy = true;
    g.tickAt("2026-12-17 09:40:10");
    g.mail.busy = false;
    g.tickAt("2026-12-17 09:41:10");
    QCOMPARE(g.mail.sent.size(), size_t(1));
}

void PagingServerTest::storeFailureEndsTheCheckAndKeepsTheTimer()
{
    Fixture f("Check_Interval=10\r\nDaily_Mail_Time=08:00\r\nSend_Task=1\r\nSend_Schedule=1\r\nWeek_Ends=0\r\n");
    f.agenda.appointments = {meeting(at("2026-12-17 08:20:00"), 15)};
    f.agenda.failure = "store not available";
    f.startAt("2026-12-17 07:00:00");
    f.tickAt("2026-12-17 08:00:30");
    QVERIFY(f.mail.sent.empty());
    QVERIFY(f.server.timer().isActive());
    QCOMPARE(f.server.status(), QString("Reminders not checked: store not available"));
    QVERIFY(f.log.text().contains("Task list not sent: store not available"));
    QVERIFY(f.log.text().contains("Today's schedule not sent: store not available"));

    // The check works again at the next tick; the day's digests were tried and are not sent again.
    f.agenda.failure.clear();
    f.tickAt("2026-12-17 08:01:30");
    QCOMPARE(f.mail.subjects(), QStringList{"Meeting"});
    QCOMPARE(f.server.status(), QString("Waiting for next interval (60sec)"));
}

void PagingServerTest::refusedPageIsReportedNotSent()
{
    Fixture f("Check_Interval=10\r\n");
    f.agenda.appointments = {meeting(at("2026-12-17 10:00:00"), 15)};
    f.mail.answer = {MailResult::Failed, "the SMTP server answered: 550 no such user"};
    f.startAt("2026-12-17 09:00:00");
    f.tickAt("2026-12-17 09:40:00");
    QCOMPARE(f.server.status(), QString("Page not sent: the SMTP server answered: 550 no such user"));
    QVERIFY(f.log.text().contains("Page not sent: the SMTP server answered: 550 no such user"));
    QVERIFY(!f.log.text().contains("Page sent"));
}

void PagingServerTest::smtpLoginGoesWithEveryMail_data()
{
    QTest::addColumn<QByteArray>("login");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("user and password") << QByteArray("SMTP_User= pager \r\nSMTP_Pass=pw-1\r\n") << "pager"
                                       << "pw-1";
    QTest::newRow("no user: no password either") << QByteArray("SMTP_User=blank\r\nSMTP_Pass=pw-1\r\n") << ""
                                                 << "";
    QTest::newRow("not set") << QByteArray() << ""
                             << "";
}

void PagingServerTest::smtpLoginGoesWithEveryMail()
{
    QFETCH(QByteArray, login);
    QFETCH(QString, user);
    QFETCH(QString, password);
    Fixture f("Check_Interval=10\r\n" + login);
    f.server.send_mail(QStringLiteral("Tasks"), QStringLiteral("-x\r"));
    QCOMPARE(f.mail.sent.size(), size_t(1));
    QCOMPARE(f.mail.sent.front().user, user);
    QCOMPARE(f.mail.sent.front().password, password);
}

void PagingServerTest::startStopAndCheckNowStatuses()
{
    Fixture f{QByteArray()};
    QCOMPARE(f.server.status(), QString("Stopped"));
    QCOMPARE(f.server.startButtonText(), QString("&Start Timer"));
    QVERIFY(!f.server.timer().isActive());

    f.server.checkNow();
    QCOMPARE(f.agenda.asked.size(), size_t(1));
    QCOMPARE(f.server.status(), QString("Completed."));

    f.server.startStop();
    QCOMPARE(f.server.status(), QString("Waiting for next interval (in 10 minutes)"));
    QCOMPARE(f.server.startButtonText(), QString("&Stop Timer"));
    QVERIFY(f.server.timer().isActive());
    QCOMPARE(f.server.timer().interval(), 60000);

    f.server.checkNow();
    QCOMPARE(f.env.boxes.texts(), QStringList{"Stop the timer first."});
    QCOMPARE(f.env.boxes.shown.front().title, QString("Quillmoor Wap Server 1.7"));
    QCOMPARE(f.agenda.asked.size(), size_t(1));

    f.server.startStop();
    QCOMPARE(f.server.status(), QString("Stopped"));
    QCOMPARE(f.server.startButtonText(), QString("&Start Timer"));
    QVERIFY(!f.server.timer().isActive());
}

QTEST_GUILESS_MAIN(PagingServerTest)
#include "test_paging_server.moc"
