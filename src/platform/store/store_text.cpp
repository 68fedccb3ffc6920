#include "platform/store/store_text.h"

#include <QRegularExpression>

namespace StoreText {

QString outlookLines(const QString& fileText)
{
    QString text = fileLines(fileText);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString fileLines(const QString& outlookText)
{
    QString text = outlookText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QDateTime unsetDate()
{
    return QDateTime(QDate(4501, 1, 1), QTime(0, 0));
}

bool isSet(const QDateTime& when)
{
    return when.isValid() && when.date() < unsetDate().date();
}

QString firstLine(const QString& text)
{
    const int end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? text : text.left(end);
}

} // namespace StoreText
