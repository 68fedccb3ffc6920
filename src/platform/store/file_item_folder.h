#pragma once

#include "platform/store/store_folder_cache.h"
#include "platform/store/vdir_cache.h"

// A folder whose files each hold a few items walked in file-name order: the
// contacts (.vcf), the tasks and the notes (.ics). A folder of collections is
// walked collection by collection, in name order.
class FileItemFolder : public StoreFolderCache
{
public:
    using ItemList = std::vector<ItemRef>;

    FileItemFolder(const QString& folder, const QByteArray& suffix, VdirCache<ItemList>::Parser parse);
    std::shared_ptr<const ItemSource> items() override;
    bool prepare(const QDeadlineTimer& deadline) override;

private:
    std::shared_ptr<const ItemSource> snapshot();

    VdirCache<ItemList> m_files;
    std::shared_ptr<const ItemSource> m_snapshot;
    quint64 m_snapshotVersion = 0;
};
