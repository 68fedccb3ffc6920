#include "outlook/outlook_text.h"

#include <QLocale>
#include <QStringList>

#include <climits>

namespace OutlookText {

namespace {

// Where the character at index i ends.
int characterEnd(const QString& text, int i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return i + 2;
    return i + 1;
}

// Where the entity or tag opening at index i ends (the text's end when it is
// never closed).
int markupEnd(const QString& text, int i)
{
    const int close = text.indexOf(text[i] == QLatin1Char('&') ? QLatin1Char(';') : QLatin1Char('>'), i);
    return close < 0 ? text.size() : close + 1;
}

// The elements open after a tag: an opening tag is pushed, a closing tag pops
// its element, an empty-element tag changes nothing.
void followTag(const QString& tag, QStringList& open, int& closersLength)
{
    if (tag.endsWith(QLatin1String("/>")))
        return;
    const bool closing = tag.startsWith(QLatin1String("</"));
    QString name = tag.mid(closing ? 2 : 1);
    name.chop(1);
    name = name.section(QLatin1Char(' '), 0, 0);
    if (!closing) {
        open.append(name);
        closersLength += name.size() + 3;
    } else if (!open.isEmpty() && open.last() == name) {
        open.removeLast();
        closersLength -= name.size() + 3;
    }
}

} // namespace

int characterCount(const QString& text)
{
    int count = 0;
    for (int i = 0; i < text.size(); i = characterEnd(text, i))
        ++count;
    return count;
}

QString firstCharacters(const QString& text, int count)
{
    int end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken)
        end = characterEnd(text, end);
    return text.left(end);
}

QString cutMarkup(const QString& markup, int limit)
{
    if (characterCount(markup) <= limit)
        return markup;
    QStringList open;
    int closersLength = 0;
    int characters = 0;
    int bestEnd = 0;
    QStringList bestOpen;
    for (int i = 0; i < markup.size();) {
        const bool isMarkup = markup[i] == QLatin1Char('&') || markup[i] == QLatin1Char('<');
        const int end = isMarkup ? markupEnd(markup, i) : characterEnd(markup, i);
        characters += characterCount(markup.mid(i, end - i));
        if (characters > limit)
            break;
        if (markup[i] == QLatin1Char('<'))
            followTag(markup.mid(i, end - i), open, closersLength);
        i = end;
        if (characters + closersLength <= limit) {
            bestEnd = i;
            bestOpen = open;
        }
    }
    QString cut = markup.left(bestEnd);
    for (int k = bestOpen.size() - 1; k >= 0; --k)
        cut += QStringLiteral("</") + bestOpen[k] + QLatin1Char('>');
    return cut;
}

QString positionText(int position)
{
    return QString::number(position).rightJustified(2, QLatin1Char('0'));
}

int leadingNumber(const QString& text)
{
    qint64 value = 0;
    for (int i = 0; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + text[i].digitValue();
        if (value > INT_MAX)
            return INT_MAX;
    }
    return int(value);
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
