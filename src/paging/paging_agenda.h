#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

// One calendar item as the paging server reads it (occurrences of a recurring
// meeting are items of their own). Multi-line texts have CR LF line ends.
struct AgendaAppointment
{
    // The item's identity in the store (its UID); every occurrence shares it.
    QString EntryID;
    QDateTime Start;
    QDateTime End;
    bool AllDayEvent = false;
    QString Subject;
    QString Location;
    QString Body;
    bool ReminderSet = false;
    int ReminderMinutesBeforeStart = 0;
};

// One task as the paging server reads it. A date that is not set reads as a
// date far in the future (4501-01-01).
struct AgendaTask
{
    QString Subject;
    QString Body;
    QDateTime DueDate;
    int PercentComplete = 0;
    QDateTime StartDate;
};

// What the paging server needs of the personal-information store. Each call is
// one complete access (application, namespace, default folder, items) whose
// objects are released before it returns. A store that cannot be reached, or
// that refuses an operation, throws std::runtime_error with the reason.
class PagingAgenda
{
public:
    virtual ~PagingAgenda() = default;

    // The Calendar folder (9): Items sorted by "[Start]", IncludeRecurrences
    // set, then Restrict(PagingRestriction::startingBetween(first, end)) and
    // the result walked in order: the items that start from midnight of
    // `first` up to (not including) midnight of `end`, in start order.
    virtual std::vector<AgendaAppointment> appointmentsStarting(const QDate& first, const QDate& end) = 0;

    // The Tasks folder (13): Items sorted by "[Start]", IncludeRecurrences
    // set, every task in the walk order, finished ones included.
    virtual std::vector<AgendaTask> tasks() = 0;
};

namespace PagingRestriction {

// "[Start] >= \"yyyy/mm/dd 12:00 AM\" AND [Start] < \" yyyy/mm/dd 12:00 AM\"":
// the items starting from midnight of `first` to midnight of `end` (the
// second value begins with a blank).
QString startingBetween(const QDate& first, const QDate& end);

} // namespace PagingRestriction
