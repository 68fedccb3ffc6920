#include "platform/outlook_items.h"

#include <QDateTime>

#include <algorithm>

namespace {

QString bareName(const QString& property)
{
    QString name = property.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2).trimmed();
    return name;
}

// Orders two values of one property; texts ignore case, as Outlook's do.
bool before(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && b.isValid();
    switch (a.userType()) {
    case QMetaType::QDateTime:
        return a.toDateTime() < b.toDateTime();
    case QMetaType::QString:
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
    case QMetaType::Bool:
        return a.toBool() < b.toBool();
    default:
        return a.toLongLong() < b.toLongLong();
    }
}

} // namespace

Items::Items(std::shared_ptr<const ItemSource> source) : m_source(std::move(source)) {}

void Items::Sort(const QString& property)
{
    m_sortProperty = bareName(property);
}

Items Items::Restrict(const QString& filter) const
{
    Items restricted(m_source);
    restricted.IncludeRecurrences = IncludeRecurrences;
    restricted.m_sortProperty = m_sortProperty;
    restricted.m_filter = m_filter.conjoined(RestrictionFilter::parse(filter));
    return restricted;
}

ItemSource::SharedItems Items::walk() const
{
    ItemSource::SharedItems items = m_source->select(m_filter, IncludeRecurrences);
    if (m_sortProperty.isEmpty() || items->empty() || !items->front()->GetProperty(m_sortProperty).isValid())
        return items;
    std::vector<std::pair<QVariant, ItemRef>> keyed;
    keyed.reserve(items->size());
    for (const ItemRef& item : *items)
        keyed.emplace_back(item->GetProperty(m_sortProperty), item);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return before(a.first, b.first); });
    auto sorted = std::make_shared<std::vector<ItemRef>>();
    sorted->reserve(keyed.size());
    for (auto& entry : keyed)
        sorted->push_back(std::move(entry.second));
    return sorted;
}

ItemRef Items::GetFirst()
{
    m_walk = walk();
    m_next = 0;
    return GetNext();
}

ItemRef Items::GetNext()
{
    return m_walk && m_next < m_walk->size() ? (*m_walk)[m_next++] : nullptr;
}

int Items::Count() const
{
    return int(walk()->size());
}
