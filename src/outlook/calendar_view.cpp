// The calendar routine: the day, week and month views of /ocal.

#include "outlook/day_schedule.h"
#include "outlook/outlook_bridge.h"
#include "wml/card_error.h"
#include "wml/page_file.h"
#include "wml/wml_framing.h"

#include <QDate>
#include <QStringList>

namespace {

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
