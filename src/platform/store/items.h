#pragma once

#include "platform/store/item_source.h"
#include "platform/store/restriction_filter.h"

#include <memory>

// The Items collection of a folder. Sort and IncludeRecurrences shape every
// later walk; Restrict gives a collection of the matching items in the same
// order. A walk runs from GetFirst through GetNext until it answers nullptr;
// two walks of an unchanged folder visit the same items in the same order.
class Items
{
public:
    explicit Items(std::shared_ptr<const ItemSource> source);

    // Each occurrence of a recurring appointment is an item of its own.
    bool IncludeRecurrences = false;

    // Ascending by a property in brackets ("[Start]"); items that compare equal,
    // and items that do not carry the property, keep the folder's order.
    void Sort(const QString& property);
    // Throws std::invalid_argument when the filter text is not understood.
    Items Restrict(const QString& filter) const;

    ItemRef GetFirst();
    ItemRef GetNext();
    int Count() const;

private:
    ItemSource::SharedItems walk() const;

    std::shared_ptr<const ItemSource> m_source;
    QString m_sortProperty;
    RestrictionFilter m_filter;
    ItemSource::SharedItems m_walk;
    size_t m_next = 0;
};
