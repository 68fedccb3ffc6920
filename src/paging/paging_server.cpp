#include "paging/paging_server.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/message_boxes.h"
#include "server/event_log.h"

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

} // namespace

PagingServer::PagingServer(PagingAgenda& agenda, MailSender& mail, ScreenSaverQuery& screenSaver, QObject* parent)
    : QObject(parent), m_agenda(agenda), m_mail(mail), m_screenSaver(screenSaver)
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(tickIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PagingServer::Timer1_Timer);
    m_status = stoppedText;
}

void PagingServer::load()
{
    unload();
    m_settings.load();
}

void PagingServer::unload()
{
    m_timer.stop();
    m_started = false;
    m_leftPages.clear();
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

void PagingServer::reportProblem(const QString& text)
{
    m_problem = text;
    setStatus(text);
    LogEvent(text);
}

void PagingServer::setWorking(bool on)
{
    m_working = on;
    emit stateChanged();
}

void PagingServer::Command2_Click()
{
    if (m_started) {
        m_timer.stop();
        m_started = false;
        setStatus(stoppedText);
        emit stateChanged();
        return;
    }
    // A day whose minute has come already is not mailed any more.
    const QDateTime now = appClock().now();
    const std::optional<QTime> minute = m_settings.dailyMinute();
    const QDate done = minute && toMinute(now).time() >= *minute ? now.date() : QDate();
    m_taskListDay = m_scheduleDay = done;
    m_started = true;
    m_timer.start();
    setStatus(QStringLiteral("Waiting for next interval (in %1 minutes)").arg(m_settings.lookAheadShown()));
    emit stateChanged();
}

void PagingServer::cmdchecknow_Click()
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

void PagingServer::Timer1_Timer()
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
        if (m_mail.isBusy() || !MailTaskList()) {
            leaveForNextTick();
            return;
        }
        m_taskListDay = today;
    }
    if (m_settings.sendSchedule() && m_scheduleDay != today) {
        if (m_mail.isBusy() || !MailTodaysSchedule()) {
            leaveForNextTick();
            return;
        }
        m_scheduleDay = today;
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
    const QDate today = appClock().now().date();
    std::vector<AgendaAppointment> appointments;
    try {
        appointments = m_agenda.appointmentsStarting(today, today.addDays(lookAheadDays));
    } catch (const std::exception& error) {
        reportProblem(QStringLiteral("Reminders not checked: ") + QString::fromUtf8(error.what()));
        return;
    }
    letEventsRun();
    setStatus(QStringLiteral("Getting reminders..."));
    sendPages(duePages(appointments, lookAhead));
    setStatus(m_problem.isEmpty() ? QStringLiteral("Completed.") : m_problem);
}

std::vector<PagingServer::Page> PagingServer::duePages(const std::vector<AgendaAppointment>& appointments,
                                                       int lookAhead)
{
    // Pages an earlier check could not send come first, each reminder once.
    std::vector<Page> pages;
    pages.swap(m_leftPages);
    for (const AgendaAppointment& appointment : appointments) {
        letEventsRun();
        if (!appointment.ReminderSet || !appointment.Start.isValid())
            continue;
        const Page page{appointment.Subject, PagingTexts::reminderPage(appointment),
                        appointment.Start.addSecs(-60 * qint64(appointment.ReminderMinutesBeforeStart))};
        const qint64 ahead = minutesAhead(appClock().now(), page.reminder);
        if (ahead < 0 || ahead > lookAhead - 1)
            continue;
        if (m_settings.screenSaverOnly() && !m_screenSaver.isActive()) {
            letEventsRun();
            continue;
        }
        if (std::find(pages.begin(), pages.end(), page) == pages.end())
            pages.push_back(page);
    }
    return pages;
}

void PagingServer::sendPages(const std::vector<Page>& pages)
{
    for (auto page = pages.begin(); page != pages.end(); ++page) {
        setStatus(QStringLiteral("Paging for ") + page->subject + QStringLiteral("..."));
        const MailResult result = m_mail.isBusy() ? MailResult{MailResult::Busy, QString()} : send_page(page->body);
        if (result.outcome == MailResult::Busy) {
            m_leftPages.assign(page, pages.end());
            leaveForNextTick();
            return;
        }
        if (result.outcome == MailResult::Sent) {
            setStatus(QStringLiteral("Page sent."));
            LogEvent(QStringLiteral("Page sent: ") + page->subject);
        } else {
            reportProblem(QStringLiteral("Page not sent: ") + result.failure);
        }
        letEventsRun();
    }
}

bool PagingServer::MailTodaysSchedule()
{
    m_settings.lookAheadMinutes();
    setStatus(QStringLiteral("Connecting to database..."));
    letEventsRun();
    const QDate today = appClock().now().date();
    const PagingTexts::MailFormat format = m_settings.emailFormat();
    std::vector<AgendaAppointment> appointments;
    setStatus(QStringLiteral("Getting today's schedule..."));
    try {
        appointments = m_agenda.appointmentsStarting(today, today.addDays(1));
    } catch (const std::exception& error) {
        reportProblem(QStringLiteral("Today's schedule not sent: ") + QString::fromUtf8(error.what()));
        return true;
    }
    letEventsRun();
    const bool done =
        deliverDigest(PagingTexts::scheduleSubject(format), PagingTexts::scheduleDigest(appointments, today, format),
                      QStringLiteral("Today's schedule sent."), QStringLiteral("Today's schedule not sent: "));
    if (done && m_problem.isEmpty())
        setStatus(QStringLiteral("Completed."));
    return done;
}

bool PagingServer::MailTaskList()
{
    const PagingTexts::MailFormat format = m_settings.emailFormat();
    std::vector<AgendaTask> tasks;
    try {
        tasks = m_agenda.tasks();
    } catch (const std::exception& error) {
        reportProblem(QStringLiteral("Task list not sent: ") + QString::fromUtf8(error.what()));
        return true;
    }
    return deliverDigest(PagingTexts::taskSubject(format), PagingTexts::taskDigest(tasks, appClock().now(), format),
                         QStringLiteral("Task list sent."), QStringLiteral("Task list not sent: "));
}

bool PagingServer::deliverDigest(const QString& subject, const QString& body, const QString& sentText,
                                 const QString& notSentText)
{
    const MailResult result = send_mail(subject, body);
    if (result.outcome == MailResult::Busy)
        return false;
    if (result.outcome == MailResult::Sent)
        LogEvent(sentText);
    else
        reportProblem(notSentText + result.failure);
    return true;
}

MailResult PagingServer::send_mail(const QString& sujet, const QString& body)
{
    return m_mail.send({m_settings.smtpServer(), m_settings.from(), m_settings.to(), sujet.trimmed(), body});
}

MailResult PagingServer::send_page(const QString& body)
{
    return send_mail(m_settings.subject(), body);
}
