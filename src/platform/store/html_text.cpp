#include "platform/store/html_text.h"

#include <KCharsets>

#include <QRegularExpression>
#include <QStringList>

namespace HtmlText {

QString toPlainText(const QString& html)
{
    static const QRegularExpression hidden(QStringLiteral("<(style|script)\\b[^>]*>.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression blockEnd(QStringLiteral("<br\\s*/?>|</(p|h[1-6]|div|li|tr)\\s*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(hidden);
    text.replace(blanks, QStringLiteral(" "));
    text.replace(blockEnd, QStringLiteral("\n"));
    text.remove(tag);
    text = KCharsets::resolveEntities(text);
    text.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

} // namespace HtmlText
