#include "platform/store/calendar_text.h"

#include "platform/store/content_lines.h"

#include <QByteArrayList>

#include <cstring>
#include <strings.h>

namespace {

const QByteArray startZoneProperty = "X-QUILLMOOR-START-TZID";
const QByteArray versionLine = "VERSION:2.0";

bool startsWith(const char* line, const char* prefix)
{
    return ::strncasecmp(line, prefix, std::strlen(prefix)) == 0;
}

// What the file holds, from the first characters of its lines.
struct Shape
{
    bool calendar = false;
    bool version = false;
    bool component = false;

    explicit Shape(const QByteArray& file)
    {
        for (int at = 0; at < file.size();) {
            look(file.constData() + at);
            const int end = file.indexOf('\n', at);
            if (end < 0)
                break;
            at = end + 1;
        }
    }

    void look(const char* line)
    {
        calendar = calendar || startsWith(line, "BEGIN:VCALENDAR");
        version = version || startsWith(line, "VERSION:");
        component = component || startsWith(line, "BEGIN:VEVENT") || startsWith(line, "BEGIN:VTODO") ||
                    startsWith(line, "BEGIN:VJOURNAL");
    }
};

} // namespace

namespace CalendarText {

QByteArray readable(const QByteArray& file, const VTimeZoneRules::Zones& zones)
{
    const Shape shape(file);
    // A file that is no calendar at all goes to the reader as it is, which says so.
    if (!shape.calendar && !shape.component)
        return file;
    const bool wrap = !shape.calendar;
    if (!wrap && shape.version && zones.isEmpty())
        return file;
    QByteArrayList lines;
    if (wrap)
        lines << "BEGIN:VCALENDAR" << versionLine;
    for (const ContentLines::Property& property : ContentLines::properties(file)) {
        lines << property.line;
        if (!shape.version && property.name == "BEGIN" && property.value.trimmed().toUpper() == "VCALENDAR")
            lines << versionLine;
        const QByteArray zone = property.name == "DTSTART" ? ContentLines::parameter(property, "TZID") : QByteArray();
        if (zones.contains(zone))
            lines << startZoneProperty + ':' + zone;
    }
    if (wrap)
        lines << "END:VCALENDAR";
    return lines.join("\r\n") + "\r\n";
}

QByteArray startZone(const KCalendarCore::Incidence& incidence)
{
    return incidence.nonKDECustomProperty(startZoneProperty).toUtf8();
}

} // namespace CalendarText
