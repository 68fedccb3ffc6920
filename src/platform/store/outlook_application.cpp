#include "platform/store/outlook_application.h"

#include <stdexcept>

namespace {

std::unique_ptr<SavableItem> newItem(int itemType, StoreFolderKind& kind)
{
    switch (itemType) {
    case olAppointmentItem:
        kind = StoreFolderKind::Calendar;
        return std::make_unique<AppointmentItem>();
    case olContactItem:
        kind = StoreFolderKind::Contacts;
        return std::make_unique<ContactItem>();
    case olTaskItem:
        kind = StoreFolderKind::Tasks;
        return std::make_unique<TaskItem>();
    case olNoteItem:
        kind = StoreFolderKind::Notes;
        return std::make_unique<NoteItem>();
    }
    throw std::invalid_argument("Items of type " + std::to_string(itemType) + " cannot be created");
}

} // namespace

OutlookNamespace OutlookApplication::GetNamespace(const QString& type) const
{
    if (type.compare(QLatin1String("MAPI"), Qt::CaseInsensitive) != 0)
        throw std::invalid_argument("There is no namespace " + type.toStdString());
    return OutlookNamespace();
}

std::unique_ptr<SavableItem> OutlookApplication::CreateItem(int itemType) const
{
    StoreFolderKind kind;
    std::unique_ptr<SavableItem> item = newItem(itemType, kind);
    item->setTargetFolder(PimStore::shared().addingFolder(kind));
    return item;
}
