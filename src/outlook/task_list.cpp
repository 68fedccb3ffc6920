#include "outlook/list_entries.h"
#include "outlook/outlook_access.h"
#include "outlook/outlook_bridge.h"
#include "platform/file_table.h"

// The unfinished tasks: at most 99 of them, each linking to its position, so
// a finished task leaves a gap in the numbers.
void OutlookBridge::WriteTaskList(qint16 fileNumber)
{
    FileTable::writeLine(fileNumber,
                         QStringLiteral("<img alt=\"\" localsrc=\"document2\" src=\"\"/>Tasks list:<br/>"));
    Items items = OpenOutlookItems(olFolderTasks, OutlookAccess::startKey);
    int position = 0;
    int listed = 0;
    for (ItemRef item = items.GetFirst(); item && listed < ListLimits::maxEntries; item = items.GetNext()) {
        ++position;
        const auto* task = item->as<TaskItem>();
        if (!task || task->PercentComplete() >= 100)
            continue;
        writeNumberedEntry(fileNumber, QStringLiteral("/otsk"), position, task->Subject());
        ++listed;
    }
}
