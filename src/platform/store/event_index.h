#pragma once

#include "platform/store/calendar_file_events.h"
#include "platform/store/item_source.h"

#include <QDeadlineTimer>

#include <unordered_map>

// The calendar folder indexed by time, for Restrict on "[Start]" and "[End]".
// Single events are kept sorted by start, so a day's query looks only at the
// events starting near that day; events longer than a week are few and are
// always looked at. Recurring series are expanded only within the window that
// a query asks about, in blocks of days that are kept while the folder is
// unchanged, so a month of day queries expands each series about twice.
class EventIndex : public ItemSource
{
public:
    explicit EventIndex(std::vector<std::shared_ptr<const CalendarFileEvents>> files);
    EventIndex(const EventIndex&) = delete;
    EventIndex& operator=(const EventIndex&) = delete;
    SharedItems select(const RestrictionFilter& filter, bool includeRecurrences) const override;
    // Expands the series ahead of the first views until the deadline (at
    // least one series): the blocks that a month view from today asks for.
    // True when they are all expanded.
    bool prepare(const QDeadlineTimer& deadline) const;

private:
    struct IndexedSingle
    {
        qint64 start;
        int file;
        const CalendarFileEvents::Single* single;
    };
    struct IndexedSeries
    {
        int file;
        const CalendarFileEvents::Series* series;
    };
    struct Occurrence
    {
        qint64 start;
        qint64 end;
        const IndexedSeries* series;
        // The local times, converted when first asked for and kept with the block.
        mutable QDateTime startTime;
        mutable QDateTime endTime;

        void convertTimes() const
        {
            if (startTime.isValid())
                return;
            startTime = QDateTime::fromMSecsSinceEpoch(start);
            endTime = QDateTime::fromMSecsSinceEpoch(end);
        }
    };
    struct Hit
    {
        int file;
        int component;
        qint64 start;
        ItemRef item;
    };
    struct Window;

    void selectSingles(const Window& window, bool includeRecurrences, std::vector<Hit>& hits) const;
    void selectOccurrences(const Window& window, std::vector<Hit>& hits) const;
    void selectSeries(const Window& window, std::vector<Hit>& hits) const;
    void expand(const IndexedSeries& series, const Window& window, std::vector<Hit>& hits) const;
    // A block's occurrences, in the order of the series; a block is filled
    // series by series, so that a slice of the warm-up can stop in it.
    struct Block
    {
        std::vector<Occurrence> occurrences;
        size_t nextSeries = 0;
    };
    const std::vector<Occurrence>& block(qint64 index) const;
    bool fill(qint64 index, Block& block, const QDeadlineTimer& deadline, bool convert) const;

    std::vector<std::shared_ptr<const CalendarFileEvents>> m_files;
    std::vector<IndexedSingle> m_short; // sorted by start
    std::vector<IndexedSingle> m_long;
    std::vector<IndexedSeries> m_shortSeries;
    std::vector<IndexedSeries> m_longSeries;
    mutable std::unordered_map<qint64, Block> m_blocks;
};
