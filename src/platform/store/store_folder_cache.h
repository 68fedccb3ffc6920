#pragma once

#include "platform/store/item_source.h"

#include <QDeadlineTimer>

#include <memory>

// One folder of the store with its parsed items kept in memory.
class StoreFolderCache
{
public:
    virtual ~StoreFolderCache() = default;
    // The folder's items as they are now (the same snapshot while nothing changed).
    virtual std::shared_ptr<const ItemSource> items() = 0;
    // Reads the folder ahead of its first request, in a slice that ends at
    // the deadline; true when nothing is left to read. A folder that is read
    // at its first request only answers true at once.
    virtual bool prepare(const QDeadlineTimer& deadline)
    {
        Q_UNUSED(deadline);
        return true;
    }
};
