#include "outlook/calendar_restrictions.h"

#include "outlook/outlook_access.h"

namespace {

const QString midnight = QStringLiteral(" 12:00 AM");

QString restrictionDate(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy/MM/dd"));
}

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
