#include "platform/store/file_item_folder.h"

#include "platform/store/listed_items.h"

FileItemFolder::FileItemFolder(const QString& folder, const QByteArray& suffix, VdirCache<ItemList>::Parser parse)
    : m_files(folder, suffix, std::move(parse), VdirLayout::Collections)
{
}

std::shared_ptr<const ItemSource> FileItemFolder::items()
{
    m_files.refresh();
    return snapshot();
}

// One step at least (files or the snapshot), then on while time is left.
bool FileItemFolder::prepare(const QDeadlineTimer& deadline)
{
    if (!m_files.isCurrent() && (!m_files.prepare(deadline) || deadline.hasExpired()))
        return false;
    snapshot();
    return true;
}

// The items of the files as they were last read.
std::shared_ptr<const ItemSource> FileItemFolder::snapshot()
{
    if (!m_snapshot || m_snapshotVersion != m_files.version()) {
        ItemList all;
        for (const auto& entry : m_files.entries())
            if (entry.content)
                all.insert(all.end(), entry.content->begin(), entry.content->end());
        m_snapshot = std::make_shared<ListedItems>(std::move(all));
        m_snapshotVersion = m_files.version();
    }
    return m_snapshot;
}
