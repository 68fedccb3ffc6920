#include "base/plain_text.h"
#include "outlook/list_entries.h"
#include "outlook/outlook_access.h"
#include "outlook/outlook_bridge.h"
#include "outlook/outlook_text.h"
#include "platform/system/file_table.h"
#include "wml/wml_framing.h"

namespace {

QString mailEntry(int position, const OutlookItem& mail)
{
    return QStringLiteral("<a href=\"/oeml?caltp=") + OutlookText::positionText(position) +
           QStringLiteral("\"><img alt=\"->\" localsrc=\"envelope2\" src=\"\"/></a>") +
           WmlEscape(PlainText::firstCharacters(mail.GetProperty(QStringLiteral("Subject")).toString(),
                                                ListLimits::nameCharacters)) +
           QStringLiteral(" <small>@") +
           mail.GetProperty(QStringLiteral("ReceivedTime"))
               .toDateTime()
               .toLocalTime()
               .toString(QStringLiteral("MM-dd HH:mm")) +
           QStringLiteral("</small><br/>");
}

} // namespace

// The unread messages, oldest first: at most 99 of them, wherever they stand
// in the inbox, each linking to its position.
void OutlookBridge::WriteUnreadMailList(qint16 fileNumber)
{
    FileTable::writeLine(fileNumber, QStringLiteral("Headers:<br/>"));
    Items items = OpenOutlookItems(olFolderInbox, OutlookAccess::receivedTimeKey);
    int position = 0;
    int listed = 0;
    for (ItemRef item = items.GetFirst(); item && listed < ListLimits::maxEntries; item = items.GetNext()) {
        ++position;
        if (!item->GetProperty(QStringLiteral("UnRead")).toBool())
            continue;
        FileTable::writeLine(fileNumber, mailEntry(position, *item));
        ++listed;
    }
    if (listed == 0)
        FileTable::writeLine(fileNumber, QStringLiteral("No new e-mails.<br/>"));
}
