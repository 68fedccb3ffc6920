#include "platform/store/icalendar_format.h"

#include "base/app_identity.h"
#include "platform/store/ical_gap_dates.h"
#include "platform/store/store_product_id.h"

#include "platform/store/calendar_text.h"
#include "platform/store/recurrence_until.h"

#include <KCalendarCore/Exceptions>
#include <KCalendarCore/ICalFormat>

#include <QFile>

#include <stdexcept>

namespace {

// Why the calendar reader refused a file, in a few words for the log.
std::string refusal(const KCalendarCore::ICalFormat& format)
{
    using Error = KCalendarCore::Exception;
    switch (format.exception() ? format.exception()->code() : Error::ParseErrorIcal) {
    case Error::CalVersion1:
        return "it is a vCalendar 1.0 file";
    case Error::CalVersionUnknown:
    case Error::VersionPropertyMissing:
    case Error::ExpectedCalVersion2Unknown:
        return "its calendar version is not 2.0";
    default:
        return "it holds no readable iCalendar data";
    }
}

} // namespace

namespace ICalendarFormat {

CalendarFile readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray contents = file.readAll();
    CalendarFile read;
    if (contents.contains("VTIMEZONE"))
        read.zones = VTimeZoneRules::read(contents);
    read.calendar.reset(new KCalendarCore::MemoryCalendar(QTimeZone::systemTimeZone()));
    KCalendarCore::ICalFormat format;
    if (!format.fromRawString(read.calendar, ICalGapDates::withCopies(CalendarText::readable(contents, read.zones))))
        throw std::runtime_error(refusal(format));
    for (const KCalendarCore::Incidence::Ptr& incidence : read.calendar->rawIncidences()) {
        ICalGapDates::restore(*incidence);
        RecurrenceUntil::readInStartZone(*incidence);
    }
    return read;
}

QByteArray write(const KCalendarCore::Incidence::Ptr& incidence)
{
    KCalendarCore::CalFormat::setApplication(applicationTitle, storeProductId());
    KCalendarCore::MemoryCalendar::Ptr calendar(new KCalendarCore::MemoryCalendar(QTimeZone::systemTimeZone()));
    calendar->addIncidence(incidence);
    return KCalendarCore::ICalFormat().toString(calendar).toUtf8();
}

QDateTime zoned(const QDateTime& local)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const bool universal = !zone.isValid() || (zone.offsetFromUtc(local) == 0 && !zone.hasDaylightTime());
    return universal ? local.toUTC() : local.toTimeZone(zone);
}

QDateTime local(const QDateTime& stored, bool allDay)
{
    if (allDay)
        return stored.date().startOfDay();
    return stored.toLocalTime();
}

} // namespace ICalendarFormat
