#pragma once

#include "platform/store/items.h"
#include "platform/store/pim_store.h"

// A default folder of the store.
class OutlookFolder
{
public:
    OutlookFolder(StoreFolderKind kind, const QString& path) : m_kind(kind), m_path(path) {}

    // The folder's items as they are now; files changed by other programs
    // since the last access are read again, unchanged ones are not.
    ::Items Items() const;
    QString FolderPath() const { return m_path; }

private:
    StoreFolderKind m_kind;
    QString m_path;
};
