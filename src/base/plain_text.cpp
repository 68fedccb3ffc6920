#include "base/plain_text.h"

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

} // namespace PlainText
