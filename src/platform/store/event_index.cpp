#include "platform/store/event_index.h"

#include "base/clock.h"

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 dayMs = 24 * 3600 * 1000;
// Events up to this long are found from their start near the queried window.
constexpr qint64 shortSpan = 7 * dayMs;
constexpr qint64 blockSpan = 16 * dayMs;
// The days a month view covers (32), from the first moment of its first day.
constexpr qint64 monthSpan = 32 * dayMs;
// Wider windows are expanded series by series instead of through the blocks.
constexpr qint64 blockedWindow = 400 * dayMs;
// An endless series is listed this far past the later of today and the window's start.
constexpr qint64 endlessHorizon = 5 * 366 * dayMs;
constexpr qint64 earliest = std::numeric_limits<qint64>::min() / 2;
constexpr qint64 latest = std::numeric_limits<qint64>::max() / 2;

qint64 floorDiv(qint64 value, qint64 divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

std::shared_ptr<const AppointmentItem> occurrenceItem(const AppointmentItem& series, const QDateTime& start,
                                                      const QDateTime& end)
{
    auto item = std::make_shared<AppointmentItem>(series);
    item->setTimes(start, end);
    return item;
}

} // namespace

// What a query asks for: the bounds of the start and of the end.
struct EventIndex::Window
{
    RestrictionFilter::Bounds start;
    RestrictionFilter::Bounds end;

    bool contains(qint64 from, qint64 to) const { return start.contains(from) && end.contains(to); }
    // The starts that an event lasting at most span can have to match.
    qint64 firstStart(qint64 span) const
    {
        qint64 first = start.lower.value_or(earliest);
        if (end.lower)
            first = std::max(first, *end.lower - span);
        return first;
    }
    qint64 lastStart() const { return std::min(start.upper.value_or(latest), end.upper.value_or(latest)); }
};

EventIndex::EventIndex(std::vector<std::shared_ptr<const CalendarFileEvents>> files) : m_files(std::move(files))
{
    for (int file = 0; file < int(m_files.size()); ++file) {
        for (const CalendarFileEvents::Single& single : m_files[file]->singles)
            (single.end - single.start <= shortSpan ? m_short : m_long).push_back({single.start, file, &single});
        for (const CalendarFileEvents::Series& series : m_files[file]->series)
            (series.length <= shortSpan ? m_shortSeries : m_longSeries).push_back({file, &series});
    }
    std::stable_sort(m_short.begin(), m_short.end(),
                     [](const IndexedSingle& a, const IndexedSingle& b) { return a.start < b.start; });
}

ItemSource::SharedItems EventIndex::select(const RestrictionFilter& filter, bool includeRecurrences) const
{
    const Window window{filter.bounds(QStringLiteral("Start")), filter.bounds(QStringLiteral("End"))};
    std::vector<Hit> hits;
    selectSingles(window, includeRecurrences, hits);
    if (includeRecurrences)
        selectOccurrences(window, hits);
    else
        selectSeries(window, hits);
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return std::tie(a.file, a.component, a.start) < std::tie(b.file, b.component, b.start);
    });
    // The window has applied the terms on the start and the end exactly.
    const RestrictionFilter rest = filter.without({QStringLiteral("Start"), QStringLiteral("End")});
    auto items = std::make_shared<std::vector<ItemRef>>();
    items->reserve(hits.size());
    for (Hit& hit : hits)
        if (rest.matches(*hit.item))
            items->push_back(std::move(hit.item));
    return items;
}

void EventIndex::selectSingles(const Window& window, bool includeRecurrences, std::vector<Hit>& hits) const
{
    const auto take = [&](const IndexedSingle& indexed) {
        const CalendarFileEvents::Single& single = *indexed.single;
        if ((includeRecurrences || !single.exception) && window.contains(single.start, single.end))
            hits.push_back({indexed.file, single.component, single.start, single.item});
    };
    const auto byStart = [](const IndexedSingle& indexed, qint64 value) { return indexed.start < value; };
    const qint64 last = window.lastStart();
    for (auto it = std::lower_bound(m_short.begin(), m_short.end(), window.firstStart(shortSpan), byStart);
         it != m_short.end() && it->start <= last; ++it)
        take(*it);
    for (const IndexedSingle& indexed : m_long)
        take(indexed);
}

void EventIndex::selectSeries(const Window& window, std::vector<Hit>& hits) const
{
    for (const auto* list : {&m_shortSeries, &m_longSeries})
        for (const IndexedSeries& indexed : *list) {
            const CalendarFileEvents::Series& series = *indexed.series;
            if (window.contains(series.start, series.end))
                hits.push_back({indexed.file, series.component, series.start, series.first});
        }
}

void EventIndex::selectOccurrences(const Window& window, std::vector<Hit>& hits) const
{
    for (const IndexedSeries& series : m_longSeries)
        expand(series, window, hits);
    const qint64 first = window.firstStart(shortSpan);
    const qint64 last = window.lastStart();
    if (first == earliest || last == latest || last - first > blockedWindow) {
        for (const IndexedSeries& series : m_shortSeries)
            expand(series, window, hits);
        return;
    }
    for (qint64 index = floorDiv(first, blockSpan); index <= floorDiv(last, blockSpan); ++index)
        for (const Occurrence& occurrence : block(index)) {
            if (occurrence.start < first || occurrence.start > last ||
                !window.contains(occurrence.start, occurrence.end))
                continue;
            occurrence.convertTimes();
            hits.push_back(
                {occurrence.series->file, occurrence.series->series->component, occurrence.start,
                 occurrenceItem(*occurrence.series->series->first, occurrence.startTime, occurrence.endTime)});
        }
}

// The occurrences of one series that match the window, expanded for it alone.
void EventIndex::expand(const IndexedSeries& indexed, const Window& window, std::vector<Hit>& hits) const
{
    const CalendarFileEvents::Series& series = *indexed.series;
    const qint64 first = std::max(window.firstStart(series.length), series.start);
    qint64 last = window.lastStart();
    if (series.last)
        last = std::min(last, *series.last);
    else
        last = std::min(last, std::max(appClock().now().toMSecsSinceEpoch(), first) + endlessHorizon);
    if (first > last)
        return;
    series.occurrences(first, last, [&](qint64 start, qint64 end) {
        if (window.contains(start, end))
            hits.push_back({indexed.file, series.component, start,
                            occurrenceItem(*series.first, QDateTime::fromMSecsSinceEpoch(start),
                                           QDateTime::fromMSecsSinceEpoch(end))});
    });
}

bool EventIndex::prepare(const QDeadlineTimer& deadline) const
{
    const qint64 today = appClock().now().date().startOfDay().toMSecsSinceEpoch();
    for (qint64 index = floorDiv(today - shortSpan, blockSpan); index <= floorDiv(today + monthSpan, blockSpan);
         ++index)
        if (!fill(index, m_blocks[index], deadline, true))
            return false;
    return true;
}

// The occurrences of the short series that start in one block of days.
const std::vector<EventIndex::Occurrence>& EventIndex::block(qint64 index) const
{
    Block& block = m_blocks[index];
    fill(index, block, QDeadlineTimer(QDeadlineTimer::Forever), false);
    return block.occurrences;
}

// Expands the block's series that are left, until the deadline (at least
// one); true when the block is whole. With convert, the local times of the
// occurrences are made at once rather than when a query first takes them.
bool EventIndex::fill(qint64 index, Block& block, const QDeadlineTimer& deadline, bool convert) const
{
    const qint64 from = index * blockSpan;
    const qint64 to = from + blockSpan - 1;
    while (block.nextSeries < m_shortSeries.size()) {
        const IndexedSeries& indexed = m_shortSeries[block.nextSeries++];
        const CalendarFileEvents::Series& series = *indexed.series;
        if (to >= series.start && from <= series.last.value_or(latest))
            series.occurrences(from, to, [&](qint64 start, qint64 end) {
                block.occurrences.push_back({start, end, &indexed, {}, {}});
                if (convert)
                    block.occurrences.back().convertTimes();
            });
        if (deadline.hasExpired() && block.nextSeries < m_shortSeries.size())
            return false;
    }
    return true;
}
