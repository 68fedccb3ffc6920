#include "outlook/list_entries.h"
#include "outlook/outlook_bridge.h"
#include "platform/store/note_item.h"
#include "platform/store/outlook_constants.h"
#include "platform/system/file_table.h"

// The notes, at most 99, each linking to its position.
void OutlookBridge::WriteNoteList(qint16 fileNumber)
{
    FileTable::writeLine(fileNumber,
                         QStringLiteral("<img alt=\"\" localsrc=\"document2\" src=\"\"/>Note Headers:<br/>"));
    writeNumberedList(fileNumber, olFolderNotes, QStringLiteral("/onot"),
                      [](const OutlookItem& item) -> std::optional<QString> {
                          const auto* note = item.as<NoteItem>();
                          if (!note)
                              return std::nullopt;
                          return note->Subject();
                      });
}
