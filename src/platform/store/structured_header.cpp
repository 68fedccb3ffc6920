#include "platform/store/structured_header.h"

namespace StructuredHeader {

void scan(const QByteArray& value, const std::function<void(const Character&)>& visit)
{
    bool quoted = false;
    int depth = 0;
    for (int i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == '\\' && (quoted || depth > 0) && i + 1 < value.size()) {
            visit({value.at(++i), quoted, depth > 0, true, false});
        } else if (depth == 0 && c == '"') {
            quoted = !quoted;
            visit({c, true, false, false, true});
        } else if (!quoted && c == '(') {
            ++depth;
            visit({c, false, true, false, true});
        } else if (!quoted && depth > 0 && c == ')') {
            --depth;
            visit({c, false, true, false, true});
        } else {
            visit({c, quoted, depth > 0, false, false});
        }
    }
}

QByteArray compacted(const QByteArray& value)
{
    QByteArray kept;
    scan(value, [&kept](const Character& character) {
        if (character.comment || (character.plain() && (character.c == ' ' || character.c == '\t')))
            return;
        if (character.escaped)
            kept.append('\\');
        kept.append(character.c);
    });
    return kept;
}

QByteArray unquoted(const QByteArray& value)
{
    QByteArray text;
    scan(value, [&text](const Character& character) {
        if (!character.comment && !character.delimiter)
            text.append(character.c);
    });
    return text;
}

} // namespace StructuredHeader
