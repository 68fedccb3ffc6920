#include "platform/store/calendar_folder.h"

#include "platform/store/event_index.h"

CalendarFolder::CalendarFolder(const QString& folder)
    : m_files(folder, ".ics", &CalendarFileEvents::read, VdirLayout::Collections)
{
}

std::shared_ptr<const ItemSource> CalendarFolder::items()
{
    m_files.refresh();
    return snapshot();
}

// One step at least (files, the index or series), then on while time is left.
bool CalendarFolder::prepare(const QDeadlineTimer& deadline)
{
    if (!m_files.isCurrent() && (!m_files.prepare(deadline) || deadline.hasExpired()))
        return false;
    if (!m_snapshot || m_snapshotVersion != m_files.version()) {
        snapshot();
        if (deadline.hasExpired())
            return false;
    }
    return m_snapshot->prepare(deadline);
}

// The index of the files as they were last read.
std::shared_ptr<const EventIndex> CalendarFolder::snapshot()
{
    if (!m_snapshot || m_snapshotVersion != m_files.version()) {
        std::vector<std::shared_ptr<const CalendarFileEvents>> files;
        files.reserve(m_files.entries().size());
        for (const auto& entry : m_files.entries())
            if (entry.content)
                files.push_back(entry.content);
        m_snapshot = std::make_shared<EventIndex>(std::move(files));
        m_snapshotVersion = m_files.version();
    }
    return m_snapshot;
}
