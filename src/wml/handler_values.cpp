#include "wml/handler_values.h"

#include <QStringBuilder>

namespace HandlerValues {

namespace {

// Values start at position 7: the first name and its "=" are skipped.
constexpr int firstValueAt = 6;

const QString noQueryFirst = QStringLiteral("  ");
const QString noQuerySecond = QStringLiteral(" ");

} // namespace

QStringList taskDelimiters()
{
    return {QStringLiteral("&dat="), QStringLiteral("&pin=")};
}

QStringList meetingDelimiters()
{
    return {QStringLiteral("&dat="), QStringLiteral("&tim="), QStringLiteral("&dur="), QStringLiteral("&rem="),
            QStringLiteral("&pin=")};
}

QStringList contactDelimiters()
{
    return {QStringLiteral("&dat="), QStringLiteral("&eml="), QStringLiteral("&hom="),
            QStringLiteral("&bus="), QStringLiteral("&pag="), QStringLiteral("&pin=")};
}

QStringList launchDelimiters()
{
    return {QStringLiteral("&par="), QStringLiteral("&pin=")};
}

DetailValues takeIndexValues(const QString& query)
{
    if (query.isEmpty())
        return {noQueryFirst, noQuerySecond};
    return {query.mid(firstValueAt), QString()};
}

QStringList takeDelimitedValues(const QString& query, const QStringList& delimiters)
{
    QStringList values;
    if (query.isEmpty()) {
        values << noQueryFirst << noQuerySecond;
        while (values.size() <= delimiters.size())
            values << QString();
        return values;
    }
    // Once a delimiter is missing, the remaining text is used up and every
    // later value is empty.
    QString remaining = query.mid(firstValueAt);
    for (const QString& delimiter : delimiters) {
        const int at = remaining.indexOf(delimiter);
        if (at < 0) {
            values << remaining;
            remaining.clear();
            continue;
        }
        values << remaining.left(at);
        remaining = remaining.mid(at + delimiter.size());
    }
    values << remaining;
    return values;
}

TextFormValues takeTextFormValues(const QString& query)
{
    const QStringList v = takeDelimitedValues(query, taskDelimiters());
    return {v[0], v[1], v[2]};
}

MeetingValues takeMeetingValues(const QString& query)
{
    const QStringList v = takeDelimitedValues(query, meetingDelimiters());
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

ContactValues takeContactValues(const QString& query)
{
    const QStringList v = takeDelimitedValues(query, contactDelimiters());
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

LaunchValues takeLaunchValues(const QString& query)
{
    if (query.isEmpty())
        return {noQueryFirst, QString(), QString()};
    const QStringList v = takeDelimitedValues(query, launchDelimiters());
    return {v[0], v[1], v[2]};
}

CalendarValues takeCalendarValues(const QString& query, int currentYear)
{
    if (query.isEmpty())
        return {noQueryFirst, noQuerySecond};
    // A view box left empty sends "caltp=&dat=...": no view letter, which
    // asks for every view, and the date one place nearer.
    const bool emptyView = query.mid(firstValueAt, 1) == QLatin1String("&");
    const int shift = emptyView ? 1 : 0;
    QString month;
    QString day;
    const int percent = query.indexOf(QLatin1Char('%'));
    if (percent >= 0) {
        const int from = qMax(0, percent - 2);
        month = query.mid(from, percent - from);
        day = query.right(2);
    } else {
        month = query.mid(12 - shift, 2);
        day = query.mid(15 - shift, 2);
    }
    const QString year = QStringLiteral("%1").arg(currentYear, 4, 10, QLatin1Char('0'));
    const QString view = emptyView ? QString() : query.mid(firstValueAt, 1);
    return {view, month + QLatin1Char('/') + day + QLatin1Char('/') + year};
}

MailboxValues takeMailboxValues(const QString& query)
{
    if (query.isEmpty())
        return {noQueryFirst, noQuerySecond, QString()};
    static const QString positionName = QStringLiteral("&poppos=");
    static const QString pinName = QStringLiteral("&pin=");
    MailboxValues values;
    QString text = query;
    const int positionAt = text.indexOf(positionName);
    if (positionAt >= 0) {
        values.position = text.mid(positionAt + positionName.size());
        text.truncate(positionAt);
    }
    const int pinAt = text.indexOf(pinName, firstValueAt);
    if (pinAt < 0) {
        values.account = text.mid(firstValueAt);
        return values;
    }
    values.account = text.mid(firstValueAt, pinAt - firstValueAt);
    values.pin = text.mid(pinAt + pinName.size());
    return values;
}

QString accountNumber(const QString& accountText)
{
    int at = 0;
    while (at < accountText.size() && accountText.at(at).isSpace())
        ++at;
    bool negative = false;
    if (at < accountText.size() && (accountText.at(at) == QLatin1Char('-') || accountText.at(at) == QLatin1Char('+'))) {
        negative = accountText.at(at) == QLatin1Char('-');
        ++at;
    }
    QString digits;
    for (; at < accountText.size() && accountText.at(at) >= QLatin1Char('0') && accountText.at(at) <= QLatin1Char('9');
         ++at) {
        if (!digits.isEmpty() || accountText.at(at) != QLatin1Char('0'))
            digits += accountText.at(at);
    }
    if (digits.isEmpty())
        return QStringLiteral("0");
    return negative ? QLatin1Char('-') + digits : digits;
}

QString searchLetters(const QString& requestText)
{
    static const QString name = QStringLiteral("caltp=");
    const int at = requestText.indexOf(name);
    if (at < 0)
        return QStringLiteral("*");
    return requestText.mid(at + name.size());
}

} // namespace HandlerValues
