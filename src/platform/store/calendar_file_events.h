#pragma once

#include "platform/store/appointment_item.h"
#include "platform/store/series_zone.h"

#include <KCalendarCore/Event>
#include <KCalendarCore/Recurrence>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// The events of one calendar file, ready to be indexed by time: single events
// (overridden occurrences among them) and recurring series. Times are local,
// in milliseconds since the epoch; an all-day event ends at the midnight after
// its last day.
struct CalendarFileEvents
{
    struct Single
    {
        std::shared_ptr<const AppointmentItem> item;
        qint64 start;
        qint64 end;
        int component;  // position in the file's order (UID, then RECURRENCE-ID)
        bool exception; // an overridden occurrence of a series of this file
    };

    struct Series
    {
        KCalendarCore::Event::Ptr master;
        // The rule on wall-clock times: moved to UTC with the same clock
        // times, where every time exists, so that an occurrence at a time the
        // clocks skip is neither lost nor made up at the end of the series.
        std::shared_ptr<KCalendarCore::Recurrence> clock;
        SeriesZone zone;
        std::shared_ptr<const AppointmentItem> first; // the series as one item, at its first time
        qint64 start;
        qint64 end;
        qint64 length;              // longest span of one occurrence
        int days;                   // all-day occurrences: their number of days
        std::optional<qint64> last; // the latest start of an occurrence; nullopt for an endless series
        std::set<qint64> overridden;
        int component;

        // Each occurrence whose start lies in [from, to], not counting the
        // overridden ones (those are singles), in time order. None lies
        // before the series' start, whatever its rule makes of earlier times.
        void occurrences(qint64 from, qint64 to, const std::function<void(qint64 start, qint64 end)>& take) const;
    };

    std::vector<Single> singles;
    std::vector<Series> series;

    // Throws std::runtime_error saying why when the file cannot be read.
    static std::shared_ptr<const CalendarFileEvents> read(const QString& path);
};
