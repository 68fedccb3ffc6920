#include "platform/store/items.h"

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

// A property's value as it sorts: date-times by their instant, texts without
// regard to case (as Outlook sorts them), numbers and flags by value.
struct SortKey
{
    explicit SortKey(const QVariant& value) : valid(value.isValid())
    {
        switch (value.userType()) {
        case QMetaType::QDateTime:
            number = value.toDateTime().toMSecsSinceEpoch();
            break;
        case QMetaType::QString:
            text = value.toString();
            break;
        default:
            number = value.toLongLong();
        }
    }

    bool operator<(const SortKey& other) const
    {
        if (valid != other.valid)
            return !valid;
        if (number != other.number)
            return number < other.number;
        return text.compare(other.text, Qt::CaseInsensitive) < 0;
    }

    bool valid;
    qint64 number = 0;
    QString text;
};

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
    std::vector<std::pair<SortKey, ItemRef>> keyed;
    keyed.reserve(items->size());
    for (const ItemRef& item : *items)
        keyed.emplace_back(SortKey(item->GetProperty(m_sortProperty)), item);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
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
