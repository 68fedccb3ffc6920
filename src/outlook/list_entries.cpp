#include "outlook/list_entries.h"

#include "base/plain_text.h"
#include "outlook/outlook_access.h"
#include "outlook/outlook_text.h"
#include "platform/system/file_table.h"
#include "wml/wml_framing.h"

namespace {

void writeNumberedEntry(qint16 fileNumber, const QString& path, int position, const QString& subject)
{
    const QString number = OutlookText::positionText(position);
    FileTable::writeLine(fileNumber, QStringLiteral("<a href=\"") + path + QStringLiteral("?caltp=") + number +
                                         QStringLiteral("\">") + number + QStringLiteral(":</a>") +
                                         WmlEscape(PlainText::firstCharacters(subject, ListLimits::nameCharacters)) +
                                         QStringLiteral("<br/>"));
}

} // namespace

void writeNumberedList(qint16 fileNumber, int folder, const QString& path, const ListedSubject& subjectOf)
{
    Items items = OpenOutlookItems(folder, OutlookAccess::startKey);
    int position = 0;
    int listed = 0;
    for (ItemRef item = items.GetFirst(); item && listed < ListLimits::maxEntries; item = items.GetNext()) {
        ++position;
        if (const std::optional<QString> subject = subjectOf(*item)) {
            writeNumberedEntry(fileNumber, path, position, *subject);
            ++listed;
        }
    }
}
