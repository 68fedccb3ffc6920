#pragma once

#include "platform/store/outlook_item.h"
#include "platform/store/restriction_filter.h"

#include <memory>
#include <vector>

// What an Items collection walks: the items of one folder as they were when
// the collection was taken, in the folder's own order (file-name order, and
// time order for the occurrences of one series).
class ItemSource
{
public:
    // A list of items, shared read-only so that a walk of a whole folder copies nothing.
    using SharedItems = std::shared_ptr<const std::vector<ItemRef>>;

    virtual ~ItemSource() = default;
    // The items that match the filter; with includeRecurrences each occurrence
    // of a recurring appointment is an item of its own, else the series is one.
    virtual SharedItems select(const RestrictionFilter& filter, bool includeRecurrences) const = 0;
};
