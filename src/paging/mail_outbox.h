#pragma once

#include "paging/reminder_ledger.h"

#include <QDateTime>
#include <QString>

#include <deque>
#include <vector>

// One mail of the paging server on its way: a reminder page or a daily digest.
struct OutgoingMail
{
    enum Kind
    {
        Page,
        TaskList,
        Schedule
    };

    Kind kind = Page;
    QString subject;
    QString body;
    // Pages only: the reminder, and the appointment's subject for the status line and the log.
    ReminderLedger::Key reminder;
    QString itemSubject;
    // Daily mails only: the day it is the daily mail of.
    QDate day;
    // Attempts made so far, and the earliest time of the next one.
    int attempts = 0;
    QDateTime nextTry;
};

// The mails that have not gone out yet, oldest first: those that found the
// connection busy go at the next chance; those that failed for now
// (a 4xx reply, no connection, no reply) are tried again after a growing
// pause, a bounded number of times.
class MailOutbox
{
public:
    static constexpr int maxAttempts = 5;

    void add(const OutgoingMail& mail) { m_mails.push_back(mail); }
    // The mails whose time has come, oldest first; they leave the outbox.
    std::vector<OutgoingMail> takeDue(const QDateTime& now);
    // Mails that were taken but not tried (the connection was busy) go back
    // in front, in their order, to be tried at the next chance.
    void putBack(const std::vector<OutgoingMail>& mails);
    // Counts a failed attempt; true when the mail stays for another one
    // (its next try set after the pause), false when it is given up.
    bool retryLater(OutgoingMail mail, const QDateTime& now, QDateTime* nextTry);
    bool holds(const ReminderLedger::Key& reminder) const;
    bool isEmpty() const { return m_mails.empty(); }
    void clear() { m_mails.clear(); }

    // The pause after the given number of failed attempts: 1, 2, 4, 8 minutes.
    static int pauseMinutes(int attempts);

private:
    std::deque<OutgoingMail> m_mails;
};
