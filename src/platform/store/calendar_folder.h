#pragma once

#include "platform/store/calendar_file_events.h"
#include "platform/store/store_folder_cache.h"
#include "platform/store/vdir_cache.h"

// The calendar: a vdir of .ics files with VEVENTs, served through an index by
// time that is built again only when a file changed.
class CalendarFolder : public StoreFolderCache
{
public:
    explicit CalendarFolder(const QString& folder);
    std::shared_ptr<const ItemSource> items() override;

private:
    VdirCache<CalendarFileEvents> m_files;
    std::shared_ptr<const ItemSource> m_snapshot;
};
