#pragma once

#include <QString>
#include <QVariant>

#include <memory>

// One item of a folder: a contact, mail, task, note or appointment. Items
// walked from a folder are shared and read-only (ItemRef); new items come from
// OutlookApplication::CreateItem and are stored with Save (SavableItem).
class OutlookItem
{
public:
    virtual ~OutlookItem() = default;

    // A property by its Outlook name, case-insensitive ("Subject", "UnRead"...);
    // an invalid QVariant when this kind of item does not carry it.
    virtual QVariant GetProperty(const QString& name) const = 0;

    // The item as its own class, or nullptr when it is of another class.
    template <class T> T* as() { return dynamic_cast<T*>(this); }
    template <class T> const T* as() const { return dynamic_cast<const T*>(this); }

protected:
    OutlookItem() = default;
    OutlookItem(const OutlookItem&) = default;
    OutlookItem& operator=(const OutlookItem&) = default;
};

using ItemRef = std::shared_ptr<const OutlookItem>;
