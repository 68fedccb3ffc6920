#include "paging/store_agenda.h"

#include "outlook/outlook_access.h"

#include <stdexcept>

namespace {

// Store failures reach the scheduler as runtime errors, whatever their kind.
template <typename Walk> auto guarded(Walk&& walk)
{
    try {
        return walk();
    } catch (const std::runtime_error&) {
        throw;
    } catch (const std::exception& error) {
        throw std::runtime_error(error.what());
    }
}

} // namespace

std::vector<AgendaAppointment> StoreAgenda::appointmentsStarting(const QDate& first, const QDate& end)
{
    return guarded([&] {
        Items items = OpenOutlookItems(olFolderCalendar, OutlookAccess::startKey);
        Items span = items.Restrict(PagingRestriction::startingBetween(first, end));
        std::vector<AgendaAppointment> found;
        for (ItemRef item = span.GetFirst(); item; item = span.GetNext()) {
            if (const auto* meeting = item->as<AppointmentItem>())
                found.push_back({meeting->uid(), meeting->Start(), meeting->End(), meeting->AllDayEvent(),
                                 meeting->Subject(), meeting->Location(), meeting->Body(), meeting->ReminderSet(),
                                 meeting->ReminderMinutesBeforeStart()});
        }
        return found;
    });
}

std::vector<AgendaTask> StoreAgenda::tasks()
{
    return guarded([&] {
        Items items = OpenOutlookItems(olFolderTasks, OutlookAccess::startKey);
        std::vector<AgendaTask> found;
        for (ItemRef item = items.GetFirst(); item; item = items.GetNext()) {
            if (const auto* task = item->as<TaskItem>())
                found.push_back(
                    {task->Subject(), task->Body(), task->DueDate(), task->PercentComplete(), task->StartDate()});
        }
        return found;
    });
}
