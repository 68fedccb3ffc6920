#pragma once

#include "platform/store/item_source.h"

#include <QString>

#include <map>
#include <memory>

enum class StoreFolderKind
{
    Inbox,
    Calendar,
    Contacts,
    Notes,
    Tasks
};

class StoreFolderCache;

// The personal-information store: five folders of standard files, each named
// by a key of the settings section "Store" (Contacts, Calendar, Tasks, Notes,
// Inbox) or, when the key is not set, a folder of that name in lower case in
// the default store folder, created on first use. Parsed items stay in memory,
// keyed by file name, size and modification time; a folder is listed again
// only after a change to it (watched with inotify), so unchanged folders cost
// nothing per request and other programs' changes are seen at the next one.
class PimStore
{
public:
    static PimStore& shared();

    // The folder of a kind. Throws std::runtime_error naming a configured folder
    // that does not exist, or a default folder that cannot be created.
    QString folderPath(StoreFolderKind kind) const;
    // The folder's items as they are now.
    std::shared_ptr<const ItemSource> items(StoreFolderKind kind, const QString& path);

private:
    PimStore();
    ~PimStore();
    // One cache per kind, for the folder it was made for.
    std::map<StoreFolderKind, std::unique_ptr<StoreFolderCache>> m_caches;
    std::map<StoreFolderKind, QString> m_paths;
};
