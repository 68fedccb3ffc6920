#pragma once

// The Outlook object model over the personal-information store, a folder of
// standard files (vCard contacts, iCalendar calendar, tasks and notes, a
// Maildir inbox; see PimStore). Create an application object for each access:
//
//     OutlookApplication app;
//     OutlookFolder calendar = app.GetNamespace("MAPI").GetDefaultFolder(olFolderCalendar);
//     Items items = calendar.Items();
//     items.Sort("[Start]");
//     items.IncludeRecurrences = true;
//     Items day = items.Restrict("[Start] >= \"2026/12/17 12:00 AM\" AND [Start] < \" 2026/12/18 12:00 AM\"");
//     for (ItemRef item = day.GetFirst(); item; item = day.GetNext())
//         if (const auto* appointment = item->as<AppointmentItem>())
//             use(appointment->Start(), appointment->Subject());
//
//     auto task = app.CreateItem(olTaskItem);
//     task->as<TaskItem>()->setSubject("Call Anna");
//     task->Save();
//
// Inbox items are read by name as well: item->GetProperty("UnRead").toBool().
// Failures (a missing folder, an unwritable file, a filter that is not
// understood) are thrown as std::exception.

#include "platform/store/appointment_item.h"
#include "platform/store/contact_item.h"
#include "platform/store/mail_item.h"
#include "platform/store/note_item.h"
#include "platform/store/outlook_constants.h"
#include "platform/store/outlook_namespace.h"
#include "platform/store/task_item.h"

#include <memory>

class OutlookApplication
{
public:
    // Attaches to the store; nothing is read until a folder's items are asked for.
    OutlookApplication() = default;

    // "MAPI" is the only namespace; another name throws std::invalid_argument.
    OutlookNamespace GetNamespace(const QString& type) const;
    // A new unsaved item (1 appointment, 2 contact, 3 task, 5 note) bound for
    // its default folder (in a folder of collections, the collection that
    // PimStore::addingFolder names). Throws like GetDefaultFolder.
    std::unique_ptr<SavableItem> CreateItem(int itemType) const;
};
