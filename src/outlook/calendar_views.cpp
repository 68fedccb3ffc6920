#include "outlook/calendar_views.h"

#include "outlook/outlook_access.h"
#include "outlook/outlook_bridge.h"
#include "outlook/page_file.h"
#include "platform/system/file_table.h"
#include "wml/card_error.h"
#include "wml/wml_framing.h"

#include <QStringList>

namespace {

const QString lineBreak = QStringLiteral("<br/>");
const QString midnight = QStringLiteral(" 12:00 AM");

QString restrictionDate(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy/MM/dd"));
}

// "HH:mm", written out digit by digit: formatting by a pattern parses the pattern every time.
QString shortTime(const QDateTime& when)
{
    if (!when.isValid())
        return QString();
    const QTime time = when.toLocalTime().time();
    const auto digit = [](int value) { return QChar(QLatin1Char(char('0' + value))); };
    const QChar text[] = {digit(time.hour() / 10), digit(time.hour() % 10), QLatin1Char(':'), digit(time.minute() / 10),
                          digit(time.minute() % 10)};
    return QString(text, 5);
}

// The date text of the calendar handler, month/day/year; a text that is no
// date ends the deck, and the phone is told so as the adding form tells it.
QDate viewDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    bool monthOk = false;
    bool dayOk = false;
    bool yearOk = false;
    const QDate date =
        parts.size() == 3 ? QDate(parts[2].toInt(&yearOk), parts[0].toInt(&monthOk), parts[1].toInt(&dayOk)) : QDate();
    if (!monthOk || !dayOk || !yearOk || parts[2].size() != 4 || !date.isValid())
        throw CardError("Type mismatch: " + text.toStdString() + " is not a date",
                        Wml::invalidDateCard(QStringLiteral("/ocal")));
    return date;
}

struct CalendarView
{
    QString letters;
    QString heading;
    int days;
};

const CalendarView views[] = {
    {QStringLiteral("DJdj"), QStringLiteral("<p><i>1 day schedule:</i><br/>"), 1},
    {QStringLiteral("SWsw"), QStringLiteral("<p><i>1 week schedule:</i><br/>"), 7},
    {QStringLiteral("Mm"), QStringLiteral("<p><i>1 month schedule:</i><br/>"), 32},
};

} // namespace

QString SpanningRestriction(const QDate& day)
{
    const QString start = QuoteText(restrictionDate(day) + midnight);
    return QStringLiteral("[Start] < ") + start + QStringLiteral(" AND [End] > ") + start;
}

QString StartingRestriction(const QDate& day)
{
    return QStringLiteral("[Start] >= ") + QuoteText(restrictionDate(day) + midnight) +
           QStringLiteral(" AND [Start] < ") + QuoteText(QLatin1Char(' ') + restrictionDate(day.addDays(1)) + midnight);
}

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
            dayText = QStringLiteral("<u>For ") + day.toString(QStringLiteral("MM/dd/yy")) + QStringLiteral(":</u>") +
                      lineBreak;
        dayText += FormatAppointmentLine(*appointment);
    }
    FileTable::writeLine(fileNumber, dayText);
}

QString FormatAppointmentLine(const AppointmentItem& appointment)
{
    QString text = appointment.AllDayEvent() ? QStringLiteral("All day") + lineBreak
                                             : shortTime(appointment.Start()) + QStringLiteral(" - ") +
                                                   shortTime(appointment.End()) + lineBreak;
    text += WmlEscape(appointment.Subject()) + lineBreak;
    if (!appointment.Location().isEmpty())
        text += QStringLiteral(" (") + WmlEscape(appointment.Location()) + QStringLiteral(")") + lineBreak;
    if (!appointment.Body().isEmpty())
        text += WmlEscape(appointment.Body()).section(QLatin1Char('\r'), 0, 0) + lineBreak;
    return text;
}

// The views whose letters hold the view text, one after the other, each in a
// paragraph of its own so the deck stays well-formed when several (or none)
// are chosen.
void OutlookBridge::Get_ocal(const QString& view, const QString& date, const QString& pagePath)
{
    PageFile page(pagePath);
    page.writePrologue();
    page.writeLine(QStringLiteral("<card id=\"s1b1\" title=\"Online Calendar\">"));
    Wml::writePlainBack(page.number());
    bool paragraphOpen = false;
    for (const CalendarView& shown : views) {
        if (!shown.letters.contains(view))
            continue;
        if (paragraphOpen)
            page.writeLine(QStringLiteral("</p>"));
        page.writeLine(shown.heading);
        paragraphOpen = true;
        const QDate first = viewDate(date);
        for (int i = 0; i < shown.days; ++i)
            WriteDaySchedule(first.addDays(i), page.number());
    }
    if (view == QLatin1String("  ")) {
        page.writeLine(QStringLiteral("<p>no parameters sent<br/>"));
        paragraphOpen = true;
    }
    if (!paragraphOpen)
        page.writeLine(QStringLiteral("<p>"));
    page.finish(QStringLiteral("/ocal"));
}
