#include "platform/store/note_item.h"

#include "platform/store/incidence_items.h"
#include "platform/store/item_properties.h"
#include "platform/store/store_text.h"

QString NoteItem::Subject() const
{
    return StoreText::firstLine(m_body);
}

QVariant NoteItem::GetProperty(const QString& name) const
{
    static const ItemProperties<NoteItem> properties{
        {"Subject", &NoteItem::Subject},
        {"Body", &NoteItem::Body},
    };
    return properties.get(*this, name);
}

QByteArray NoteItem::fileContents() const
{
    return IncidenceItems::noteFile(*this);
}

QString NoteItem::fileSuffix() const
{
    return QStringLiteral(".ics");
}
