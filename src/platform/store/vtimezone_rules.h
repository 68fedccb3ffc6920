#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>

#include <memory>
#include <vector>

// A time zone that a calendar file defines only by its VTIMEZONE block, under
// a TZID the system does not know ("US-Eastern" with the US rules, as the
// standard's examples, older Outlook and Mulberry write it). The calendar
// reader maps such a zone to a fixed offset, that of the first time it reads
// in it, so a series would keep its first occurrence's offset across every
// change of clocks; these rules give each occurrence the offset the block's
// STANDARD and DAYLIGHT onsets put in force at its time.
class VTimeZoneRules
{
public:
    using Zones = QHash<QByteArray, std::shared_ptr<const VTimeZoneRules>>;

    // A change of the offset: an onset of STANDARD or DAYLIGHT time.
    struct Onset
    {
        qint64 at; // milliseconds since the epoch, UTC
        int offsetFrom;
        int offsetTo; // seconds east of UTC
    };

    // The zones of the file's VTIMEZONE blocks whose TZID names no zone of
    // the system (by IANA or Windows name), each with at least one onset.
    static Zones read(const QByteArray& file);

    // The wall-clock time at an instant, as a UTC date-time with that clock time.
    QDateTime wallClock(const QDateTime& instant) const;
    // The instant of a wall-clock time. A time that the clocks skip is read
    // with the offset in force before the skip; a time that occurs twice is
    // its first occurrence.
    QDateTime instant(const QDateTime& wallClock) const;

private:
    explicit VTimeZoneRules(std::vector<Onset> onsets) : m_onsets(std::move(onsets)) {}
    int offsetAt(qint64 at) const;

    std::vector<Onset> m_onsets; // by time
};
