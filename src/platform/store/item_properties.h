#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

// The by-name table of an item class's properties for GetProperty: names are
// matched without regard to case.
template <class Item> class ItemProperties
{
public:
    using Getter = std::function<QVariant(const Item&)>;

    template <class Value> using Member = Value (Item::*)() const;

    struct Property
    {
        template <class Value>
        Property(const char* name, Member<Value> member)
            : name(QString::fromLatin1(name).toLower()),
              getter([member](const Item& item) { return QVariant::fromValue((item.*member)()); })
        {
        }
        QString name;
        Getter getter;
    };

    ItemProperties(std::initializer_list<Property> properties)
    {
        for (const Property& property : properties)
            m_getters.insert(property.name, property.getter);
    }

    QVariant get(const Item& item, const QString& name) const
    {
        const auto getter = m_getters.constFind(name.toLower());
        return getter == m_getters.constEnd() ? QVariant() : (*getter)(item);
    }

private:
    QHash<QString, Getter> m_getters;
};
