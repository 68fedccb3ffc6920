#include "base/plain_text.h"
#include "outlook/list_entries.h"
#include "outlook/outlook_access.h"
#include "outlook/outlook_bridge.h"
#include "outlook/outlook_text.h"
#include "platform/system/file_table.h"
#include "wml/wml_framing.h"

namespace {

bool matches(const QString& filter, const QString& name)
{
    return filter == QLatin1String("*") || name.toUpper().contains(filter.toUpper());
}

QString contactEntry(int position, int shown, const QString& name)
{
    return QStringLiteral("<a href=\"/ocon?contp=") + OutlookText::positionText(position) + QStringLiteral("\">") +
           OutlookText::positionText(shown) + QStringLiteral(":</a>") +
           WmlEscape(PlainText::firstCharacters(name, ListLimits::nameCharacters)) + QStringLiteral("<br/>");
}

} // namespace

// The matching contacts, numbered in the order of their matches, each linking
// to its position in the folder. The list text holds whole entries only: the
// first entry that would pass the character budget ends the list.
void OutlookBridge::WriteContactList(qint16 fileNumber, const QString& filter)
{
    FileTable::writeLine(fileNumber, QString());
    Items items = OpenOutlookItems(olFolderContacts, OutlookAccess::startKey);
    QString listText;
    int listCharacters = 0;
    int position = 0;
    int shown = 0;
    for (ItemRef item = items.GetFirst(); item; item = items.GetNext()) {
        ++position;
        const auto* contact = item->as<ContactItem>();
        if (!contact || !matches(filter, contact->LastNameAndFirstName()))
            continue;
        ++shown;
        const QString entry = contactEntry(position, shown, contact->LastNameAndFirstName());
        const int entryCharacters = PlainText::characterCount(entry);
        if (listCharacters + entryCharacters > ListLimits::contactsTextCharacters)
            break;
        listText += entry;
        listCharacters += entryCharacters;
        if (shown == ListLimits::maxEntries)
            break;
    }
    FileTable::writeLine(fileNumber, listText);
}
