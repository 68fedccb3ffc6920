#pragma once

#include "platform/item_source.h"

// A folder's items held as one list (contacts, tasks, notes, mails).
class ListedItems : public ItemSource
{
public:
    explicit ListedItems(std::vector<ItemRef> items) : m_items(std::move(items)) {}
    std::vector<ItemRef> select(const RestrictionFilter& filter, bool includeRecurrences) const override;

private:
    std::vector<ItemRef> m_items;
};
