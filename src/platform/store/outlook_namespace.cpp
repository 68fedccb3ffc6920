#include "platform/store/outlook_namespace.h"

#include "platform/store/outlook_constants.h"

#include <stdexcept>

namespace {

StoreFolderKind folderKind(int folder)
{
    switch (folder) {
    case olFolderInbox:
        return StoreFolderKind::Inbox;
    case olFolderCalendar:
        return StoreFolderKind::Calendar;
    case olFolderContacts:
        return StoreFolderKind::Contacts;
    case olFolderNotes:
        return StoreFolderKind::Notes;
    case olFolderTasks:
        return StoreFolderKind::Tasks;
    }
    throw std::invalid_argument("There is no default folder " + std::to_string(folder));
}

} // namespace

OutlookFolder OutlookNamespace::GetDefaultFolder(int folder) const
{
    const StoreFolderKind kind = folderKind(folder);
    return OutlookFolder(kind, PimStore::shared().folderPath(kind));
}
