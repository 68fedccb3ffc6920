#pragma once

#include "platform/store/item_source.h"

#include <QDeadlineTimer>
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
// the default store folder, created on first use. Each folder but the inbox
// may also be a folder of collections (one subfolder per calendar or address
// book, as vdirsyncer writes them): its items are those of every collection.
// Parsed items stay in memory, keyed by file name, size, modification time,
// inode and change time; a folder is listed again only after a change to it
// (watched with inotify), so unchanged folders cost nothing per request and
// other programs' changes are seen at the next one.
class PimStore
{
public:
    static PimStore& shared();

    // The folder of a kind. Throws std::runtime_error naming a configured folder
    // that does not exist, or a default folder that cannot be created.
    QString folderPath(StoreFolderKind kind) const;
    // Where items of a kind added from the phone go: the collection that the
    // kind's "_Add" key names, else the first collection in name order, else
    // the folder itself. Throws like folderPath, and std::runtime_error when
    // the key names no collection of the folder.
    QString addingFolder(StoreFolderKind kind) const;
    // The folder's items as they are now.
    std::shared_ptr<const ItemSource> items(StoreFolderKind kind, const QString& path);
    // Reads a kind's folder ahead of its first request, until the deadline;
    // true when nothing is left to read. A folder that does not exist (yet)
    // has nothing to read; none is created.
    bool prepare(StoreFolderKind kind, const QDeadlineTimer& deadline);

private:
    PimStore();
    ~PimStore();
    StoreFolderCache& cache(StoreFolderKind kind, const QString& path);

    // One cache per kind, for the folder it was made for.
    std::map<StoreFolderKind, std::unique_ptr<StoreFolderCache>> m_caches;
    std::map<StoreFolderKind, QString> m_paths;
};
