#include "paging/paging_agenda.h"

#include "outlook/outlook_access.h"

namespace PagingRestriction {

QString startingBetween(const QDate& first, const QDate& end)
{
    const QString midnight = QStringLiteral(" 12:00 AM");
    const QString format = QStringLiteral("yyyy/MM/dd");
    return QStringLiteral("[Start] >= ") + QuoteText(first.toString(format) + midnight) +
           QStringLiteral(" AND [Start] < ") + QuoteText(QLatin1Char(' ') + end.toString(format) + midnight);
}

} // namespace PagingRestriction
