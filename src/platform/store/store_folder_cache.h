#pragma once

#include "platform/store/item_source.h"

#include <memory>

// One folder of the store with its parsed items kept in memory.
class StoreFolderCache
{
public:
    virtual ~StoreFolderCache() = default;
    // The folder's items as they are now (the same snapshot while nothing changed).
    virtual std::shared_ptr<const ItemSource> items() = 0;
};
