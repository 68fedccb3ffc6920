#pragma once

#include "platform/store/calendar_file_events.h"
#include "platform/store/store_folder_cache.h"
#include "platform/store/vdir_cache.h"

class EventIndex;

// The calendar: a vdir (or a folder of them) of .ics files with VEVENTs,
// served through an index by time that is built again only when a file changed.
class CalendarFolder : public StoreFolderCache
{
public:
    explicit CalendarFolder(const QString& folder);
    std::shared_ptr<const ItemSource> items() override;
    // Reads the files, builds the index and expands the series around today.
    bool prepare(const QDeadlineTimer& deadline) override;

private:
    std::shared_ptr<const EventIndex> snapshot();

    VdirCache<CalendarFileEvents> m_files;
    std::shared_ptr<const EventIndex> m_snapshot;
    quint64 m_snapshotVersion = 0;
};
