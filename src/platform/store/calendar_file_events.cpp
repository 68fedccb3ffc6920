#include "platform/store/calendar_file_events.h"

#include "platform/store/calendar_text.h"
#include "platform/store/icalendar_format.h"
#include "platform/store/incidence_items.h"

#include <KCalendarCore/Recurrence>
#include <KCalendarCore/RecurrenceRule>

#include <QHash>

#include <algorithm>

namespace {

constexpr qint64 dayMs = 24 * 3600 * 1000;
constexpr qint64 hourMs = 3600 * 1000;

qint64 localMidnight(const QDate& date)
{
    return date.startOfDay().toMSecsSinceEpoch();
}

// How an occurrence is named by RECURRENCE-ID: its date for all-day series.
qint64 occurrenceKey(const QDateTime& when, bool allDay)
{
    return allDay ? when.date().toJulianDay() : when.toMSecsSinceEpoch();
}

// The recurrence with its start, rules, RDATEs and EXDATEs moved to the
// same clock times in UTC (Recurrence::shiftTimes does this too, but fails on
// a recurrence without periods, and knows only zones of the system).
std::shared_ptr<KCalendarCore::Recurrence> clockRecurrence(const KCalendarCore::Recurrence& recurrence,
                                                           const SeriesZone& zone)
{
    auto clock = std::make_shared<KCalendarCore::Recurrence>(recurrence);
    // The rules first: a new start of the recurrence is passed on to them.
    for (KCalendarCore::RecurrenceRule* rule : clock->rRules() + clock->exRules()) {
        rule->setStartDt(zone.toClock(rule->startDt()));
        if (rule->duration() == 0)
            rule->setEndDt(zone.toClock(rule->endDt()));
    }
    clock->setStartDateTime(zone.toClock(recurrence.startDateTime()), recurrence.allDay());
    const auto shifted = [&](const QList<QDateTime>& times) {
        QList<QDateTime> moved;
        for (const QDateTime& time : times)
            moved << zone.toClock(time);
        return moved;
    };
    clock->setRDateTimes(shifted(recurrence.rDateTimes()));
    clock->setExDateTimes(shifted(recurrence.exDateTimes()));
    return clock;
}

// The zone of the event's wall clock: its file's own rules where it starts in
// a zone that only the file defines.
SeriesZone seriesZone(const KCalendarCore::Event& event, const VTimeZoneRules::Zones& zones)
{
    const auto rules = zones.constFind(CalendarText::startZone(event));
    return rules == zones.constEnd() ? SeriesZone(event.dtStart().timeZone()) : SeriesZone(*rules);
}

CalendarFileEvents::Series makeSeries(const KCalendarCore::Event::Ptr& event, int component,
                                      const VTimeZoneRules::Zones& zones)
{
    CalendarFileEvents::Series series;
    series.master = event;
    series.zone = seriesZone(*event, zones);
    series.clock = clockRecurrence(*event->recurrence(), series.zone);
    series.first = std::make_shared<AppointmentItem>(IncidenceItems::appointment(*event));
    series.start = series.first->Start().toMSecsSinceEpoch();
    series.end = series.first->End().toMSecsSinceEpoch();
    series.days = int(series.first->Start().date().daysTo(series.first->End().date()));
    // A day may last 25 hours across a change of clocks.
    series.length = event->allDay() ? series.days * dayMs + hourMs : series.end - series.start;
    series.component = component;
    const KCalendarCore::Recurrence* recurrence = series.clock.get();
    const QDateTime last = recurrence->duration() == -1 ? QDateTime() : recurrence->endDateTime();
    if (last.isValid())
        series.last = series.zone.fromClock(last).toMSecsSinceEpoch() + dayMs;
    return series;
}

// More occurrences at one moment than any calendar view can show: KCalendarCore
// spends about a minute listing a month of a rule that recurs every second,
// and a weekly event lasting centuries overlaps each day tens of thousands of times.
constexpr double denseOccurrences = 100;

// The most occurrences a day that the rule's frequency and BYHOUR, BYMINUTE
// and BYSECOND lists allow.
double occurrencesPerDay(const KCalendarCore::RecurrenceRule& rule)
{
    using Rule = KCalendarCore::RecurrenceRule;
    const double every = std::max(1, int(rule.frequency()));
    const double seconds = std::max(1, int(rule.bySeconds().size()));
    const double minutes = std::max(1, int(rule.byMinutes().size()));
    const double hours = std::max(1, int(rule.byHours().size()));
    switch (rule.recurrenceType()) {
    case Rule::rSecondly:
        return 86400 / every;
    case Rule::rMinutely:
        return 1440 / every * seconds;
    case Rule::rHourly:
        return 24 / every * minutes * seconds;
    default:
        return hours * minutes * seconds;
    }
}

// A recurring master event that is expanded into its occurrences. One without
// a valid start cannot recur (asked for its times, the recurrence walks from
// nowhere for seconds), and one with more occurrences at a time than the views
// can show would hold the server for minutes: each stays a single item, its
// first occurrence.
bool isSeries(const KCalendarCore::Event::Ptr& event)
{
    if (event->hasRecurrenceId() || !event->recurs() || !event->dtStart().isValid())
        return false;
    double perDay = 0;
    for (const KCalendarCore::RecurrenceRule* rule : event->recurrence()->rRules())
        perDay += occurrencesPerDay(*rule);
    const qint64 span = event->dtEnd().isValid() ? event->dtStart().msecsTo(event->dtEnd()) : 0;
    const double days = std::max(1.0, double(span) / double(dayMs));
    return perDay * days <= denseOccurrences;
}

} // namespace

void CalendarFileEvents::Series::occurrences(qint64 from, qint64 to,
                                             const std::function<void(qint64, qint64)>& take) const
{
    const bool allDay = master->allDay();
    // The rule's expansion of a sub-daily frequency also yields times before
    // its start when asked about them (every hour of the days before).
    const QDateTime first = clock->startDateTime();
    const QList<QDateTime> times =
        clock->timesInInterval(std::max(zone.toClock(QDateTime::fromMSecsSinceEpoch(from - dayMs)), first),
                               zone.toClock(QDateTime::fromMSecsSinceEpoch(to + dayMs)));
    for (const QDateTime& clockTime : times) {
        const QDateTime time = zone.fromClock(clockTime);
        if (!time.isValid() || overridden.count(occurrenceKey(time, allDay)))
            continue;
        const qint64 begin = allDay ? localMidnight(time.date()) : time.toMSecsSinceEpoch();
        if (begin < from || begin > to)
            continue;
        take(begin, allDay ? localMidnight(time.date().addDays(days)) : begin + (end - start));
    }
}

std::shared_ptr<const CalendarFileEvents> CalendarFileEvents::read(const QString& path)
{
    const ICalendarFormat::CalendarFile file = ICalendarFormat::readFile(path);
    KCalendarCore::Event::List events = file.calendar->rawEvents();
    ICalendarFormat::sortInFileOrder(events);
    auto content = std::make_shared<CalendarFileEvents>();
    QHash<QString, size_t> seriesByUid;
    for (int i = 0; i < events.size(); ++i)
        if (isSeries(events[i])) {
            seriesByUid.insert(events[i]->uid(), content->series.size());
            content->series.push_back(makeSeries(events[i], i, file.zones));
        }
    for (int i = 0; i < events.size(); ++i) {
        const KCalendarCore::Event::Ptr& event = events[i];
        if (isSeries(event))
            continue;
        const auto master = event->hasRecurrenceId() ? seriesByUid.constFind(event->uid()) : seriesByUid.constEnd();
        const bool exception = master != seriesByUid.constEnd();
        if (exception) {
            Series& series = content->series[*master];
            series.overridden.insert(occurrenceKey(event->recurrenceId(), series.master->allDay()));
        }
        auto item = std::make_shared<AppointmentItem>(IncidenceItems::appointment(*event));
        const qint64 start = item->Start().toMSecsSinceEpoch();
        const qint64 end = item->End().toMSecsSinceEpoch();
        content->singles.push_back({std::move(item), start, end, i, exception});
    }
    return content;
}
