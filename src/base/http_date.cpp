#include "base/http_date.h"

#include "base/clock.h"

QString FormatHttpDate()
{
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime now = appClock().now().toUTC();
    const QDate date = now.date();
    const QTime time = now.time();
    auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QString::fromLatin1(days[date.dayOfWeek() - 1]) + QStringLiteral(", ") + twoDigits(date.day()) +
           QLatin1Char(' ') + QString::fromLatin1(months[date.month() - 1]) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + QLatin1Char(' ') + twoDigits(time.hour()) +
           QLatin1Char(':') + twoDigits(time.minute()) + QLatin1Char(':') + twoDigits(time.second()) +
           QStringLiteral(" GMT");
}
