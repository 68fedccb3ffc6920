#include "platform/store/icalendar_format.h"

#include "base/app_identity.h"
#include "platform/store/ical_gap_dates.h"
#include "platform/store/store_product_id.h"

#include <KCalendarCore/ICalFormat>

#include <QFile>

namespace ICalendarFormat {

KCalendarCore::MemoryCalendar::Ptr readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    KCalendarCore::MemoryCalendar::Ptr calendar(new KCalendarCore::MemoryCalendar(QTimeZone::systemTimeZone()));
    if (!KCalendarCore::ICalFormat().fromRawString(calendar, ICalGapDates::withCopies(file.readAll())))
        return {};
    for (const KCalendarCore::Incidence::Ptr& incidence : calendar->rawIncidences())
        ICalGapDates::restore(*incidence);
    return calendar;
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
