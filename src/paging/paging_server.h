#pragma once

#include "paging/mail_outbox.h"
#include "paging/mail_sender.h"
#include "paging/paging_agenda.h"
#include "paging/paging_settings.h"
#include "paging/reminder_ledger.h"
#include "paging/sent_mail_ledger.h"
#include "platform/system/screen_saver_query.h"

#include <QDate>
#include <QObject>
#include <QTimer>

#include <optional>
#include <vector>

// The paging server behind the paging window: its settings, its timer and
// status line, the reminder check and the daily mail. The window and the
// headless program both drive this one object.
//
// A tick (every 60 s while started) sends the daily mail when it is due and
// then checks the reminders. The daily mail of a day goes out at the first
// tick at or after its minute, once; a server started after the minute skips
// that day. A tick that comes while earlier work still runs is skipped.
//
// Each reminder is paged once, at the first check that finds its time within
// the look-ahead, and each daily mail once a day, across restarts too (see
// SentMailLedger). A check while the timer runs also takes the reminders whose
// minute passed since the previous check (a tick that overran or was skipped),
// late rather than never. Mail that finds the client connection busy waits for
// the next tick; mail that fails for now is tried again (see MailOutbox); the
// log says when each mail was sent, or why not.
class PagingServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int tickIntervalMs = 60000;
    static constexpr int lookAheadDays = 15;

    PagingServer(PagingAgenda& agenda, MailSender& mail, ScreenSaverQuery& screenSaver, QObject* parent = nullptr);

    PagingSettings& settings() { return m_settings; }
    const PagingSettings& settings() const { return m_settings; }

    // The window's loading: the settings, the ledger of sent mail, the
    // stopped state and its status.
    void load();
    // The Quit button: the timer stops with the window.
    void unload();

    // The status line (the window's Labelstat).
    QString status() const { return m_status; }
    // The caption of the window's start button: "&Start Timer" or "&Stop Timer".
    QString startButtonText() const;
    bool isStarted() const { return m_started; }
    // A tick or a Check Now is at work (the event loop runs inside it).
    bool isWorking() const { return m_working; }
    QTimer& timer() { return m_timer; }

    // Starts the timer when stopped, stops it when started: the window's
    // start button (Command2_Click) and the automatic start.
    void startStop();
    // One reminder check while the timer is stopped: the window's Check Now
    // button (cmdchecknow_Click).
    void checkNow();
    // What every tick of the timer (Timer1) does, evaluated on appClock():
    // the daily mail when it is due, then the reminder check.
    void minuteCheck();
    void CheckReminders();
    // The daily digests: each is built and sent (or left for a later tick).
    void MailTodaysSchedule();
    void MailTaskList();
    MailResult send_mail(const QString& sujet, const QString& body);

signals:
    void statusChanged();
    void stateChanged();

private:
    void setStatus(const QString& text);
    // Shows a problem in the status line (until the next tick) and logs the line.
    void reportProblem(const QString& status, const QString& logLine);
    void setWorking(bool on);
    void sendDailyMail();
    bool dailyMailDue(const QDateTime& now) const;
    // The reminders due now that no check has dealt with yet.
    std::vector<OutgoingMail> duePages(const std::vector<AgendaAppointment>& appointments, int lookAhead);
    // Sends every mail whose time has come, oldest first.
    void sendOutbox();
    void report(const OutgoingMail& mail, const MailResult& result);
    void reportPage(const OutgoingMail& mail, const MailResult& result, const QString& retry);
    void reportDigest(const OutgoingMail& mail, const MailResult& result, const QString& retry);
    void leaveForNextTick();

    PagingSettings m_settings;
    PagingAgenda& m_agenda;
    MailSender& m_mail;
    ScreenSaverQuery& m_screenSaver;
    QTimer m_timer;
    QString m_status;
    QString m_problem;
    bool m_started = false;
    bool m_working = false;
    // The days whose daily mail was dealt with (sent, on its way, or skipped
    // because the server started after its minute).
    QDate m_taskListDay;
    QDate m_scheduleDay;
    // The first minute the next tick's reminder check covers; unset while stopped.
    std::optional<QDateTime> m_uncheckedFrom;
    SentMailLedger m_sent;
    // The reminders the screen-saver rule held back (each said once in the log).
    ReminderLedger m_heldBack;
    MailOutbox m_outbox;
};
