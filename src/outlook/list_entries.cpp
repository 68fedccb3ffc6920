#include "outlook/list_entries.h"

#include "outlook/outlook_text.h"
#include "platform/file_table.h"
#include "wml/wml_framing.h"

void writeNumberedEntry(qint16 fileNumber, const QString& path, int position, const QString& subject)
{
    const QString number = OutlookText::positionText(position);
    FileTable::writeLine(fileNumber, QStringLiteral("<a href=\"") + path + QStringLiteral("?caltp=") + number +
                                         QStringLiteral("\">") + number + QStringLiteral(":</a>") +
                                         WmlEscape(OutlookText::firstCharacters(subject, ListLimits::nameCharacters)) +
                                         QStringLiteral("<br/>"));
}
