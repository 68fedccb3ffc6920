#include "outlook/outlook_text.h"

#include <QLocale>

namespace OutlookText {

QString positionText(int position)
{
    return QString::number(position).rightJustified(2, QLatin1Char('0'));
}

} // namespace OutlookText

QString DefaultDateText(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    const QDateTime local = when.toLocalTime();
    QString text = locale.toString(local.date(), QLocale::ShortFormat);
    // A date without a time is its day's first instant: midnight, or later
    // when the clocks skip midnight.
    if (local != local.date().startOfDay())
        text += QLatin1Char(' ') + locale.toString(local.time(), QLocale::ShortFormat);
    return text;
}
