#include "outlook/list_entries.h"
#include "outlook/outlook_bridge.h"
#include "platform/store/outlook_constants.h"
#include "platform/store/task_item.h"
#include "platform/system/file_table.h"

// The unfinished tasks: at most 99 of them, each linking to its position, so
// a finished task leaves a gap in the numbers.
void OutlookBridge::WriteTaskList(qint16 fileNumber)
{
    FileTable::writeLine(fileNumber, QStringLiteral("<img alt=\"\" localsrc=\"document2\" src=\"\"/>Tasks list:<br/>"));
    writeNumberedList(fileNumber, olFolderTasks, QStringLiteral("/otsk"),
                      [](const OutlookItem& item) -> std::optional<QString> {
                          const auto* task = item.as<TaskItem>();
                          if (!task || task->PercentComplete() >= 100)
                              return std::nullopt;
                          return task->Subject();
                      });
}
