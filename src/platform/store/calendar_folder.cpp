#include "platform/store/calendar_folder.h"

#include "platform/store/event_index.h"

CalendarFolder::CalendarFolder(const QString& folder) : m_files(folder, ".ics", &CalendarFileEvents::read) {}

std::shared_ptr<const ItemSource> CalendarFolder::items()
{
    if (m_files.refresh() || !m_snapshot) {
        std::vector<std::shared_ptr<const CalendarFileEvents>> files;
        files.reserve(m_files.entries().size());
        for (const auto& entry : m_files.entries())
            if (entry.content)
                files.push_back(entry.content);
        m_snapshot = std::make_shared<EventIndex>(std::move(files));
    }
    return m_snapshot;
}
