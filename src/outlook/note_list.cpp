#include "outlook/list_entries.h"
#include "outlook/outlook_access.h"
#include "outlook/outlook_bridge.h"
#include "platform/file_table.h"

// The notes, at most 99, each linking to its position.
void OutlookBridge::WriteNoteList(qint16 fileNumber)
{
    FileTable::writeLine(fileNumber,
                         QStringLiteral("<img alt=\"\" localsrc=\"document2\" src=\"\"/>Note Headers:<br/>"));
    Items items = OpenOutlookItems(olFolderNotes, OutlookAccess::startKey);
    int position = 0;
    int listed = 0;
    for (ItemRef item = items.GetFirst(); item && listed < ListLimits::maxEntries; item = items.GetNext()) {
        ++position;
        const auto* note = item->as<NoteItem>();
        if (!note)
            continue;
        writeNumberedEntry(fileNumber, QStringLiteral("/onot"), position, note->Subject());
        ++listed;
    }
}
