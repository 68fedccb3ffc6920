#include "mail/mail_text.h"

#include "base/byte_text.h"

namespace {

// The length of the piece of deck text that starts at `at` and must not be split.
int pieceLength(const QString& text, int at)
{
    const QChar c = text.at(at);
    if (c == QLatin1Char('&') || c == QLatin1Char('<')) {
        const int end = text.indexOf(c == QLatin1Char('&') ? QLatin1Char(';') : QLatin1Char('>'), at);
        return end < 0 ? 1 : end - at + 1;
    }
    if (c == QLatin1Char('$') && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('$'))
        return 2;
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return 2;
    return 1;
}

} // namespace

namespace MailText {

QString xmlSafe(QString text)
{
    for (QChar& c : text) {
        const ushort code = c.unicode();
        const bool control = code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D;
        if (control || code == 0xFFFE || code == 0xFFFF)
            c = QChar::ReplacementCharacter;
    }
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QString fromMailBytes(const QByteArray& bytes)
{
    return xmlSafe(ByteText::fromUtf8OrWindows1252(bytes));
}

QString cutAtBoundary(const QString& text, int limit, bool* cut)
{
    int at = 0;
    int characters = 0;
    while (at < text.size()) {
        const int length = pieceLength(text, at);
        const bool pair = length == 2 && text.at(at).isHighSurrogate();
        const int counted = pair ? 1 : length;
        if (characters + counted > limit)
            break;
        characters += counted;
        at += length;
    }
    if (cut)
        *cut = at < text.size();
    return text.left(at);
}

} // namespace MailText
