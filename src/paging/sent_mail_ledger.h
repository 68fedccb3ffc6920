#pragma once

#include "paging/mail_outbox.h"
#include "paging/reminder_ledger.h"

#include <QDate>
#include <QString>

// What the paging server has sent, kept across restarts in a small state file
// of the program's own: the reminders dealt with (sent, refused for good or
// given up on) and the last day of each daily mail. The file is read when the
// paging server loads and written whole and atomically after each change, so
// a restart pages no reminder and sends no daily mail a second time. Only a
// crash between the server's acceptance and the write can send one mail once
// more.
class SentMailLedger
{
public:
    // The ledger's file for a settings file: in the program's state folder,
    // named after the settings file.
    static QString pathFor(const QString& settingsFile);

    // Reads the file, replacing what the ledger holds; a missing file is an
    // empty ledger, one that cannot be read is logged and taken as empty.
    void open(const QString& path);

    bool contains(const ReminderLedger::Key& reminder) const { return m_reminders.contains(reminder); }
    void insert(const ReminderLedger::Key& reminder);
    // The last day the daily mail of that kind (TaskList, Schedule) went out; invalid when never.
    QDate lastDay(OutgoingMail::Kind kind) const;
    void setLastDay(OutgoingMail::Kind kind, const QDate& day);
    // Forgets the reminders of occurrences that started before `start`: no
    // check looks at them again.
    void forgetStartedBefore(const QDateTime& start);

private:
    void save() const;

    QString m_path;
    ReminderLedger m_reminders;
    QDate m_taskListDay;
    QDate m_scheduleDay;
};
