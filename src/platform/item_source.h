#pragma once

#include "platform/outlook_item.h"
#include "platform/restriction_filter.h"

#include <vector>

// What an Items collection walks: the items of one folder as they were when
// the collection was taken, in the folder's own order (file-name order, and
// time order for the occurrences of one series).
class ItemSource
{
public:
    virtual ~ItemSource() = default;
    // The items that match the filter; with includeRecurrences each occurrence
    // of a recurring appointment is an item of its own, else the series is one.
    virtual std::vector<ItemRef> select(const RestrictionFilter& filter, bool includeRecurrences) const = 0;
};
