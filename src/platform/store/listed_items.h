#pragma once

#include "platform/store/item_source.h"

// A folder's items held as one list (contacts, tasks, notes, mails).
class ListedItems : public ItemSource
{
public:
    explicit ListedItems(std::vector<ItemRef> items)
        : m_items(std::make_shared<const std::vector<ItemRef>>(std::move(items)))
    {
    }
    SharedItems select(const RestrictionFilter& filter, bool includeRecurrences) const override;

private:
    SharedItems m_items;
};
