#include "platform/store/task_item.h"

#include "platform/store/incidence_items.h"
#include "platform/store/item_properties.h"
#include "platform/store/store_text.h"

#include <algorithm>

TaskItem::TaskItem() : m_startDate(StoreText::unsetDate()), m_dueDate(StoreText::unsetDate()) {}

void TaskItem::setPercentComplete(int value)
{
    m_percentComplete = std::clamp(value, 0, 100);
}

QVariant TaskItem::GetProperty(const QString& name) const
{
    static const ItemProperties<TaskItem> properties{
        {"Subject", &TaskItem::Subject},
        {"Body", &TaskItem::Body},
        {"StartDate", &TaskItem::StartDate},
        {"DueDate", &TaskItem::DueDate},
        {"PercentComplete", &TaskItem::PercentComplete},
    };
    return properties.get(*this, name);
}

QByteArray TaskItem::fileContents() const
{
    return IncidenceItems::taskFile(*this);
}

QString TaskItem::fileSuffix() const
{
    return QStringLiteral(".ics");
}
