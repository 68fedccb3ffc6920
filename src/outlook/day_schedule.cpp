#include "outlook/day_schedule.h"

#include "outlook/appointment_line.h"
#include "outlook/calendar_restrictions.h"
#include "outlook/outlook_access.h"
#include "platform/system/file_table.h"

void WriteDaySchedule(const QDate& day, qint16 fileNumber)
{
    Items items = OpenOutlookItems(olFolderCalendar, OutlookAccess::startKey);
    Items spanning = items.Restrict(SpanningRestriction(day));
    for (ItemRef item = spanning.GetFirst(); item; item = spanning.GetNext()) {
        if (const auto* appointment = item->as<AppointmentItem>())
            FileTable::writeLine(fileNumber, FormatAppointmentLine(*appointment));
    }
    Items starting = items.Restrict(StartingRestriction(day));
    QString dayText;
    for (ItemRef item = starting.GetFirst(); item; item = starting.GetNext()) {
        const auto* appointment = item->as<AppointmentItem>();
        if (!appointment)
            continue;
        if (dayText.isEmpty())
            dayText =
                QStringLiteral("<u>For ") + day.toString(QStringLiteral("MM/dd/yy")) + QStringLiteral(":</u><br/>");
        dayText += FormatAppointmentLine(*appointment);
    }
    FileTable::writeLine(fileNumber, dayText);
}
