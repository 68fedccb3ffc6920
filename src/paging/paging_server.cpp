#include "paging/paging_server.h"

#include "base/app_identity.h"
#include "base/clock.h"
#include "base/event_log.h"
#include "base/settings.h"
#include "platform/system/message_boxes.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

namespace {

const QString stoppedText = QStringLiteral("Stopped");
const QString leftText = QStringLiteral("Mail connection busy: the mail waits for the next check.");

void letEventsRun()
{
    QCoreApplication::processEvents();
}

QDateTime toMinute(const QDateTime& when)
{
    return when.addMSecs(-(when.time().second() * 1000 + when.time().msec()));
}

// Minute boundaries from `now` to `when`: when's minute less now's minute.
qint64 minutesAhead(const QDateTime& now, const QDateTime& when)
{
    return toMinute(now).secsTo(toMinute(when)) / 60;
}

bool isWeekEnd(const QDate& day)
{
    return day.dayOfWeek() == Qt::Saturday || day.dayOfWeek() == Qt::Sunday;
}

QString clockTime(const QDateTime& when)
{
    return when.toString(QStringLiteral("HH:mm"));
}

// "Review, reminder at 09:45": which page a log line speaks of.
QString pageName(const OutgoingMail& mail)
{
    return mail.itemSubject + QStringLiteral(", reminder at ") + clockTime(mail.reminder.reminder);
}

} // namespace

PagingServer::PagingServer(PagingAgenda& agenda, MailSender& mail, ScreenSaverQuery& screenSaver, QObject* parent)
    : QObject(parent), m_agenda(agenda), m_mail(mail), m_screenSaver(screenSaver)
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(tickIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PagingServer::minuteCheck);
    m_status = stoppedText;
}

void PagingServer::load()
{
    unload();
    m_settings.load();
    m_sent.open(SentMailLedger::pathFor(settingsFilePath()));
}

void PagingServer::unload()
{
    m_timer.stop();
    m_started = false;
    m_uncheckedFrom.reset();
    m_outbox.clear();
    setStatus(stoppedText);
    emit stateChanged();
}

QString PagingServer::startButtonText() const
{
    return m_started ? QStringLiteral("&Stop Timer") : QStringLiteral("&Start Timer");
}

void PagingServer::setStatus(const QString& text)
{
    m_status = text;
    emit statusChanged();
}

void PagingServer::reportProblem(const QString& status, const QString& logLine)
{
    m_problem = status;
    setStatus(status);
    LogEvent(logLine);
}

void PagingServer::setWorking(bool on)
{
    m_working = on;
    emit stateChanged();
}

void PagingServer::startStop()
{
    if (m_started) {
        m_timer.stop();
        m_started = false;
        m_uncheckedFrom.reset();
        setStatus(stoppedText);
        emit stateChanged();
        return;
    }
    // A day whose minute has come already is not mailed any more, nor one
    // whose mail went out before a restart.
    const QDateTime now = appClock().now();
    const std::optional<QTime> minute = m_settings.dailyMinute();
    const bool minutePassed = minute && toMinute(now).time() >= *minute;
    m_taskListDay = minutePassed ? now.date() : m_sent.lastDay(OutgoingMail::TaskList);
    m_scheduleDay = minutePassed ? now.date() : m_sent.lastDay(OutgoingMail::Schedule);
    m_uncheckedFrom = toMinute(now);
    m_started = true;
    m_timer.start();
    setStatus(QStringLiteral("Waiting for next interval (in %1 minutes)").arg(m_settings.lookAheadShown()));
    emit stateChanged();
}

void PagingServer::checkNow()
{
    if (m_started) {
        messageBoxes().show(applicationTitle, QStringLiteral("Stop the timer first."));
        return;
    }
    if (m_working)
        return;
    setWorking(true);
    m_problem.clear();
    CheckReminders();
    setWorking(false);
}

void PagingServer::minuteCheck()
{
    if (m_working)
        return;
    setWorking(true);
    m_problem.clear();
    setStatus(QStringLiteral("Checking calendar..."));
    sendDailyMail();
    CheckReminders();
    // A problem of this tick stays in the status line until the next one.
    if (!m_started)
        setStatus(stoppedText);
    else
        setStatus(m_problem.isEmpty() ? QStringLiteral("Waiting for next interval (60sec)") : m_problem);
    setWorking(false);
}

bool PagingServer::dailyMailDue(const QDateTime& now) const
{
    const std::optional<QTime> minute = m_settings.dailyMinute();
    if (!minute || toMinute(now).time() < *minute)
        return false;
    return !(m_settings.weekEnds() && isWeekEnd(now.date()));
}

void PagingServer::sendDailyMail()
{
    const QDateTime now = appClock().now();
    if (!dailyMailDue(now))
        return;
    const QDate today = now.date();
    if (m_settings.sendTask() && m_taskListDay != today) {
        m_taskListDay = today;
        MailTaskList();
    }
    if (m_settings.sendSchedule() && m_scheduleDay != today) {
        m_scheduleDay = today;
        MailTodaysSchedule();
    }
}

void PagingServer::leaveForNextTick()
{
    m_problem = leftText;
    setStatus(leftText);
}

void PagingServer::CheckReminders()
{
    const int lookAhead = m_settings.lookAheadMinutes();
    setStatus(QStringLiteral("Connecting to database..."));
    letEventsRun();
    const QDateTime now = appClock().now();
    const QDate today = now.date();
    std::vector<AgendaAppointment> appointments;
    try {
        appointments = m_agenda.appointmentsStarting(today, today.addDays(lookAheadDays));
    } catch (const std::exception& error) {
        const QString text = QStringLiteral("Reminders not checked: ") + QString::fromUtf8(error.what());
        reportProblem(text, text);
        return;
    }
    letEventsRun();
    setStatus(QStringLiteral("Getting reminders..."));
    for (const OutgoingMail& page : duePages(appointments, lookAhead))
        m_outbox.add(page);
    // The next tick looks from the minute after this check on.
    if (m_uncheckedFrom)
        m_uncheckedFrom = toMinute(now).addSecs(60);
    m_sent.forgetStartedBefore(today.startOfDay());
    m_heldBack.forgetStartedBefore(today.startOfDay());
    sendOutbox();
    setStatus(m_problem.isEmpty() ? QStringLiteral("Completed.") : m_problem);
}

std::vector<OutgoingMail> PagingServer::duePages(const std::vector<AgendaAppointment>& appointments, int lookAhead)
{
    const QDateTime now = appClock().now();
    // While the timer runs, the minutes since the previous check count as well.
    const qint64 earliest = m_uncheckedFrom ? qMin<qint64>(0, minutesAhead(now, *m_uncheckedFrom)) : 0;
    std::vector<OutgoingMail> pages;
    for (const AgendaAppointment& appointment : appointments) {
        letEventsRun();
        if (!appointment.ReminderSet || !appointment.Start.isValid())
            continue;
        OutgoingMail page;
        page.subject = m_settings.subject();
        page.body = PagingTexts::reminderPage(appointment);
        page.itemSubject = appointment.Subject;
        const QString item = appointment.EntryID.isEmpty() ? appointment.Subject : appointment.EntryID;
        page.reminder = {item, appointment.Start,
                         appointment.Start.addSecs(-60 * qint64(appointment.ReminderMinutesBeforeStart))};
        const qint64 ahead = minutesAhead(now, page.reminder.reminder);
        if (ahead < earliest || ahead > lookAhead - 1)
            continue;
        if (m_sent.contains(page.reminder) || m_outbox.holds(page.reminder))
            continue;
        if (m_settings.screenSaverOnly() && !m_screenSaver.isActive()) {
            // Said once: the page may still go while its time is ahead.
            if (!m_heldBack.contains(page.reminder))
                LogEvent(QStringLiteral("Page held back while the screen saver is off: ") + pageName(page));
            m_heldBack.insert(page.reminder);
            letEventsRun();
            continue;
        }
        if (std::none_of(pages.begin(), pages.end(),
                         [&page](const OutgoingMail& other) { return other.reminder == page.reminder; }))
            pages.push_back(page);
    }
    return pages;
}

void PagingServer::sendOutbox()
{
    std::vector<OutgoingMail> due = m_outbox.takeDue(appClock().now());
    for (auto mail = due.begin(); mail != due.end(); ++mail) {
        if (mail->kind == OutgoingMail::Page)
            setStatus(QStringLiteral("Paging for ") + mail->itemSubject + QStringLiteral("..."));
        const MailResult result =
            m_mail.isBusy() ? MailResult{MailResult::Busy, QString()} : send_mail(mail->subject, mail->body);
        if (result.outcome == MailResult::Busy) {
            m_outbox.putBack({mail, due.end()});
            leaveForNextTick();
            return;
        }
        report(*mail, result);
        letEventsRun();
    }
}

void PagingServer::report(const OutgoingMail& mail, const MailResult& result)
{
    bool done = true;
    QString retry;
    if (result.outcome == MailResult::TryLater) {
        QDateTime nextTry;
        done = !m_outbox.retryLater(mail, appClock().now(), &nextTry);
        retry = done ? QStringLiteral("; given up after %1 attempts").arg(MailOutbox::maxAttempts)
                     : QStringLiteral("; next try at %1 (attempt %2 of %3)")
                           .arg(clockTime(nextTry))
                           .arg(mail.attempts + 2)
                           .arg(MailOutbox::maxAttempts);
    }
    if (mail.kind != OutgoingMail::Page) {
        if (done)
            m_sent.setLastDay(mail.kind, mail.day);
        reportDigest(mail, result, retry);
        return;
    }
    // Sent, refused for good or given up: no later check pages it again.
    if (done)
        m_sent.insert(mail.reminder);
    reportPage(mail, result, retry);
}

void PagingServer::reportPage(const OutgoingMail& mail, const MailResult& result, const QString& retry)
{
    if (result.outcome == MailResult::Sent) {
        setStatus(QStringLiteral("Page sent."));
        const bool late = minutesAhead(appClock().now(), mail.reminder.reminder) < 0;
        LogEvent((late ? QStringLiteral("Page sent late: ") : QStringLiteral("Page sent: ")) + pageName(mail));
        return;
    }
    reportProblem(QStringLiteral("Page not sent: ") + result.failure, QStringLiteral("Page not sent: ") +
                                                                          result.failure + QStringLiteral(" (") +
                                                                          pageName(mail) + QLatin1Char(')') + retry);
}

void PagingServer::reportDigest(const OutgoingMail& mail, const MailResult& result, const QString& retry)
{
    const bool tasks = mail.kind == OutgoingMail::TaskList;
    if (result.outcome == MailResult::Sent) {
        LogEvent(tasks ? QStringLiteral("Task list sent.") : QStringLiteral("Today's schedule sent."));
        return;
    }
    const QString text =
        (tasks ? QStringLiteral("Task list not sent: ") : QStringLiteral("Today's schedule not sent: ")) +
        result.failure;
    reportProblem(text, text + retry);
}

void PagingServer::MailTodaysSchedule()
{
    // The schedule needs no look-ahead, but it mends the interval box as the
    // reminder check does.
    m_settings.mendCheckInterval();
    setStatus(QStringLiteral("Connecting to database..."));
    letEventsRun();
    const QDate today = appClock().now().date();
    const PagingTexts::MailFormat format = m_settings.emailFormat();
    std::vector<AgendaAppointment> appointments;
    setStatus(QStringLiteral("Getting today's schedule..."));
    try {
        appointments = m_agenda.appointmentsStarting(today, today.addDays(1));
    } catch (const std::exception& error) {
        const QString text = QStringLiteral("Today's schedule not sent: ") + QString::fromUtf8(error.what());
        reportProblem(text, text);
        return;
    }
    letEventsRun();
    OutgoingMail schedule;
    schedule.kind = OutgoingMail::Schedule;
    schedule.day = today;
    schedule.subject = PagingTexts::scheduleSubject(format);
    schedule.body = PagingTexts::scheduleDigest(appointments, today, format);
    m_outbox.add(schedule);
    sendOutbox();
    if (m_problem.isEmpty())
        setStatus(QStringLiteral("Completed."));
}

void PagingServer::MailTaskList()
{
    const PagingTexts::MailFormat format = m_settings.emailFormat();
    std::vector<AgendaTask> tasks;
    try {
        tasks = m_agenda.tasks();
    } catch (const std::exception& error) {
        const QString text = QStringLiteral("Task list not sent: ") + QString::fromUtf8(error.what());
        reportProblem(text, text);
        return;
    }
    OutgoingMail list;
    list.kind = OutgoingMail::TaskList;
    list.day = appClock().now().date();
    list.subject = PagingTexts::taskSubject(format);
    list.body = PagingTexts::taskDigest(tasks, appClock().now(), format);
    m_outbox.add(list);
    sendOutbox();
}

MailResult PagingServer::send_mail(const QString& sujet, const QString& body)
{
    const QString user = m_settings.hasSmtpUser() ? m_settings.smtpUser().trimmed() : QString();
    return m_mail.send({m_settings.smtpServer(), user, user.isEmpty() ? QString() : m_settings.smtpPass(),
                        m_settings.from(), m_settings.to(), sujet.trimmed(), body});
}
