#include "wml/deck_text.h"

#include "base/plain_text.h"

#include <QStringList>

namespace {

// Where the piece of deck text that starts at index i, and must not be
// split, ends: an entity or tag (the text's end when it is never closed), a
// "$$", or one character.
int pieceEnd(const QString& text, int i)
{
    const QChar c = text[i];
    if (c == QLatin1Char('&') || c == QLatin1Char('<')) {
        const int close = text.indexOf(c == QLatin1Char('&') ? QLatin1Char(';') : QLatin1Char('>'), i);
        return close < 0 ? text.size() : close + 1;
    }
    if (c == QLatin1Char('$') && i + 1 < text.size() && text[i + 1] == QLatin1Char('$'))
        return i + 2;
    return PlainText::characterEnd(text, i);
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

namespace DeckText {

QString cut(const QString& markup, int limit, bool* cut)
{
    if (cut)
        *cut = false;
    if (PlainText::characterCount(markup) <= limit)
        return markup;
    QStringList open;
    int closersLength = 0;
    int characters = 0;
    int bestEnd = 0;
    QStringList bestOpen;
    for (int i = 0; i < markup.size();) {
        const int end = pieceEnd(markup, i);
        characters += PlainText::characterCount(markup.mid(i, end - i));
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
    if (cut)
        *cut = true;
    QString kept = markup.left(bestEnd);
    for (int k = bestOpen.size() - 1; k >= 0; --k)
        kept += QStringLiteral("</") + bestOpen[k] + QLatin1Char('>');
    return kept;
}

} // namespace DeckText
