#include "platform/store/vtimezone_rules.h"

#include "platform/store/content_lines.h"

#include <KCalendarCore/ICalFormat>
#include <KCalendarCore/RecurrenceRule>

#include <QTimeZone>

#include <algorithm>

namespace {

// Onsets are listed up to this year; later times keep the last offset.
constexpr int lastYear = 2200;

// "+0530", "-0400" or "-040000": seconds east of UTC.
bool readOffset(const QByteArray& text, int& seconds)
{
    const QByteArray digits = text.mid(1);
    if ((!text.startsWith('+') && !text.startsWith('-')) || (digits.size() != 4 && digits.size() != 6))
        return false;
    bool ok = false;
    digits.toInt(&ok);
    if (!ok)
        return false;
    seconds = digits.left(2).toInt() * 3600 + digits.mid(2, 2).toInt() * 60 + digits.mid(4, 2).toInt();
    if (text.startsWith('-'))
        seconds = -seconds;
    return true;
}

// A local date-time of an onset, as a UTC date-time with that clock time; a
// date alone takes the time of day given.
QDateTime readClock(const QByteArray& text, const QTime& dateOnlyTime)
{
    const QString value = QString::fromLatin1(text.endsWith('Z') ? text.left(text.size() - 1) : text);
    const QDate date = QDate::fromString(value.left(8), QStringLiteral("yyyyMMdd"));
    const QTime time = value.size() == 8 ? dateOnlyTime : QTime::fromString(value.mid(9, 6), QStringLiteral("HHmmss"));
    return QDateTime(date, time, Qt::UTC);
}

// One STANDARD or DAYLIGHT block: its onsets as wall-clock times in the offset before each.
struct Observance
{
    QDateTime start;
    int offsetFrom = 0;
    int offsetTo = 0;
    bool hasFrom = false;
    bool hasTo = false;
    QList<QByteArray> rules;
    QList<QDateTime> dates;

    QList<QDateTime> onsets() const
    {
        QList<QDateTime> clocks{start};
        clocks += dates;
        const QDateTime end(QDate(lastYear, 12, 31), QTime(23, 59), Qt::UTC);
        for (const QByteArray& text : rules) {
            KCalendarCore::RecurrenceRule rule;
            // Clocks change a few times a year at most; a rule that recurs
            // more often is no zone's and would list without end.
            if (!KCalendarCore::ICalFormat().fromString(&rule, QString::fromLatin1(text)) ||
                (rule.recurrenceType() != KCalendarCore::RecurrenceRule::rYearly &&
                 rule.recurrenceType() != KCalendarCore::RecurrenceRule::rMonthly))
                continue;
            // UNTIL is a UTC time; the rule runs on clock times in the offset before each onset.
            const bool until = rule.duration() == 0;
            const QDateTime last = rule.endDt().toUTC().addSecs(offsetFrom);
            rule.setStartDt(start);
            if (until)
                rule.setEndDt(last);
            clocks += rule.timesInInterval(start, end);
        }
        return clocks;
    }
};

// Whether the calendar reader takes the TZID as a zone of the system.
bool isSystemZone(const QByteArray& id)
{
    return QTimeZone::isTimeZoneIdAvailable(id) || id.startsWith("UTC") ||
           !QTimeZone::windowsIdToDefaultIanaId(id).isEmpty();
}

void readProperty(Observance& observance, const ContentLines::Property& property)
{
    if (property.name == "DTSTART") {
        observance.start = readClock(property.value, QTime(0, 0));
    } else if (property.name == "TZOFFSETFROM") {
        observance.hasFrom = readOffset(property.value.trimmed(), observance.offsetFrom);
    } else if (property.name == "TZOFFSETTO") {
        observance.hasTo = readOffset(property.value.trimmed(), observance.offsetTo);
    } else if (property.name == "RRULE") {
        observance.rules << property.value;
    } else if (property.name == "RDATE") {
        for (const QByteArray& date : property.value.split(','))
            observance.dates << readClock(date.trimmed(), observance.start.time());
    }
}

// The onsets of a zone's observances, by time.
std::vector<VTimeZoneRules::Onset> onsetsOf(const std::vector<Observance>& observances)
{
    std::vector<VTimeZoneRules::Onset> onsets;
    for (const Observance& observance : observances) {
        if (!observance.start.isValid() || !observance.hasFrom || !observance.hasTo)
            continue;
        for (const QDateTime& clock : observance.onsets())
            if (clock.isValid())
                onsets.push_back({clock.toMSecsSinceEpoch() - qint64(observance.offsetFrom) * 1000,
                                  observance.offsetFrom, observance.offsetTo});
    }
    std::sort(onsets.begin(), onsets.end(),
              [](const VTimeZoneRules::Onset& a, const VTimeZoneRules::Onset& b) { return a.at < b.at; });
    return onsets;
}

} // namespace

VTimeZoneRules::Zones VTimeZoneRules::read(const QByteArray& file)
{
    Zones zones;
    QByteArray id;
    std::vector<Observance> observances;
    bool inZone = false;
    bool inObservance = false;
    for (const ContentLines::Property& property : ContentLines::properties(file)) {
        const QByteArray value = property.value.trimmed().toUpper();
        if (property.name == "BEGIN" && value == "VTIMEZONE") {
            inZone = true;
            id.clear();
            observances.clear();
        } else if (inZone && property.name == "BEGIN") {
            inObservance = value == "STANDARD" || value == "DAYLIGHT";
            if (inObservance)
                observances.emplace_back();
        } else if (inZone && property.name == "END" && value != "VTIMEZONE") {
            inObservance = false;
        } else if (inZone && property.name == "END") {
            inZone = false;
            std::vector<Onset> onsets = id.isEmpty() || isSystemZone(id) ? std::vector<Onset>() : onsetsOf(observances);
            if (!onsets.empty())
                zones.insert(id, std::shared_ptr<const VTimeZoneRules>(new VTimeZoneRules(std::move(onsets))));
        } else if (inObservance) {
            readProperty(observances.back(), property);
        } else if (inZone && property.name == "TZID") {
            id = property.value.trimmed();
        }
    }
    return zones;
}

int VTimeZoneRules::offsetAt(qint64 at) const
{
    const auto after = std::upper_bound(m_onsets.begin(), m_onsets.end(), at,
                                        [](qint64 value, const Onset& onset) { return value < onset.at; });
    return after == m_onsets.begin() ? m_onsets.front().offsetFrom : std::prev(after)->offsetTo;
}

QDateTime VTimeZoneRules::wallClock(const QDateTime& instant) const
{
    const qint64 at = instant.toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(at + qint64(offsetAt(at)) * 1000, Qt::UTC);
}

QDateTime VTimeZoneRules::instant(const QDateTime& wallClock) const
{
    const qint64 clock = wallClock.toMSecsSinceEpoch();
    // The last onset whose clock time before it has been reached: the offset
    // it puts in force holds from its clock time after it; between the two
    // the clocks skip, and the offset before it holds.
    const auto after = std::upper_bound(m_onsets.begin(), m_onsets.end(), clock, [](qint64 value, const Onset& onset) {
        return value < onset.at + qint64(onset.offsetFrom) * 1000;
    });
    int offset = m_onsets.front().offsetFrom;
    if (after != m_onsets.begin()) {
        const Onset& onset = *std::prev(after);
        offset = clock >= onset.at + qint64(onset.offsetTo) * 1000 ? onset.offsetTo : onset.offsetFrom;
    }
    return QDateTime::fromMSecsSinceEpoch(clock - qint64(offset) * 1000, Qt::UTC);
}
