#include "base/plain_text.h"

#include <limits>

namespace PlainText {

int characterEnd(const QString& text, int at)
{
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return at + 2;
    return at + 1;
}

int characterCount(const QString& text)
{
    int count = 0;
    for (int at = 0; at < text.size(); at = characterEnd(text, at))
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

qint64 leadingNumber(const QString& text)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    int at = 0;
    while (at < text.size() && text[at] == QLatin1Char(' '))
        ++at;
    qint64 value = 0;
    for (; at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'); ++at) {
        const int digit = text[at].digitValue();
        if (value > (largest - digit) / 10)
            return largest;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace PlainText
