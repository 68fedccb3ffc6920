#include "platform/store/listed_items.h"

ItemSource::SharedItems ListedItems::select(const RestrictionFilter& filter, bool) const
{
    if (filter.isEmpty())
        return m_items;
    auto matching = std::make_shared<std::vector<ItemRef>>();
    for (const ItemRef& item : *m_items)
        if (filter.matches(*item))
            matching->push_back(item);
    return matching;
}
