#include "platform/store/appointment_item.h"

#include "base/clock.h"
#include "platform/store/incidence_items.h"
#include "platform/store/item_properties.h"

namespace {
constexpr int halfHour = 30 * 60;
}

AppointmentItem::AppointmentItem()
{
    const QDateTime now = appClock().now();
    const int seconds = now.time().msecsSinceStartOfDay() / 1000;
    m_start = QDateTime(now.date(), QTime(0, 0)).addSecs((seconds / halfHour + 1) * halfHour);
    m_end = m_start.addSecs(halfHour);
}

int AppointmentItem::Duration() const
{
    return int(m_start.secsTo(m_end) / 60);
}

void AppointmentItem::setStart(const QDateTime& value)
{
    const qint64 length = m_start.secsTo(m_end);
    m_start = value;
    m_end = value.addSecs(length);
}

void AppointmentItem::setTimes(const QDateTime& start, const QDateTime& end)
{
    m_start = start;
    m_end = end;
}

void AppointmentItem::setDuration(int minutes)
{
    m_end = m_start.addSecs(qint64(minutes) * 60);
}

QVariant AppointmentItem::GetProperty(const QString& name) const
{
    static const ItemProperties<AppointmentItem> properties{
        {"Start", &AppointmentItem::Start},
        {"End", &AppointmentItem::End},
        {"Duration", &AppointmentItem::Duration},
        {"AllDayEvent", &AppointmentItem::AllDayEvent},
        {"Subject", &AppointmentItem::Subject},
        {"Location", &AppointmentItem::Location},
        {"Body", &AppointmentItem::Body},
        {"ReminderSet", &AppointmentItem::ReminderSet},
        {"ReminderMinutesBeforeStart", &AppointmentItem::ReminderMinutesBeforeStart},
    };
    return properties.get(*this, name);
}

QByteArray AppointmentItem::fileContents() const
{
    return IncidenceItems::appointmentFile(*this);
}

QString AppointmentItem::fileSuffix() const
{
    return QStringLiteral(".ics");
}
