#include "platform/listed_items.h"

std::vector<ItemRef> ListedItems::select(const RestrictionFilter& filter, bool) const
{
    if (filter.isEmpty())
        return m_items;
    std::vector<ItemRef> matching;
    for (const ItemRef& item : m_items)
        if (filter.matches(*item))
            matching.push_back(item);
    return matching;
}
