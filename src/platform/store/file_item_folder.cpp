#include "platform/store/file_item_folder.h"

#include "platform/store/listed_items.h"

FileItemFolder::FileItemFolder(const QString& folder, const QByteArray& suffix, VdirCache<ItemList>::Parser parse)
    : m_files(folder, suffix, std::move(parse))
{
}

std::shared_ptr<const ItemSource> FileItemFolder::items()
{
    if (m_files.refresh() || !m_snapshot) {
        ItemList all;
        for (const auto& entry : m_files.entries())
            if (entry.content)
                all.insert(all.end(), entry.content->begin(), entry.content->end());
        m_snapshot = std::make_shared<ListedItems>(std::move(all));
    }
    return m_snapshot;
}
