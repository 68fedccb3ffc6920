#pragma once

#include "paging/paging_agenda.h"

#include <QString>

#include <vector>

// The texts the paging server mails: the reminder page and the two daily
// digests. Lines end with CR alone; the sender turns them into CR LF.
namespace PagingTexts {

enum class MailFormat
{
    Compact = 0,
    Standard = 1
};

// "Calendar item:", the time, the subject, the location and the body's first line.
QString reminderPage(const AgendaAppointment& appointment);

// Today's appointments (those given, in their order) under the heading
// "For mm/dd/yy:" in the standard format; times and subjects only in the compact one.
QString scheduleDigest(const std::vector<AgendaAppointment>& appointments, const QDate& today, MailFormat format);
QString scheduleSubject(MailFormat format);

// The open tasks (below 100 %), at most 99 of them, each subject cut to 50
// characters; the standard format adds the due date of tasks that have one.
// The whole text is cut to 2000 characters.
QString taskDigest(const std::vector<AgendaTask>& tasks, const QDateTime& now, MailFormat format);
QString taskSubject(MailFormat format);

} // namespace PagingTexts
