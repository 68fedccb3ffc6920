#pragma once

#include "platform/store/store_folder_cache.h"
#include "platform/store/vdir_cache.h"

// A folder whose files each hold a few items walked in file-name order: the
// contacts (.vcf), the tasks and the notes (.ics).
class FileItemFolder : public StoreFolderCache
{
public:
    using ItemList = std::vector<ItemRef>;

    FileItemFolder(const QString& folder, const QByteArray& suffix, VdirCache<ItemList>::Parser parse);
    std::shared_ptr<const ItemSource> items() override;

private:
    VdirCache<ItemList> m_files;
    std::shared_ptr<const ItemSource> m_snapshot;
};
