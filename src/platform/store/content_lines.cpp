#include "platform/store/content_lines.h"

#include <QByteArrayList>

namespace {

QByteArray withoutLineEnd(const QByteArray& line)
{
    return line.endsWith('\r') ? line.left(line.size() - 1) : line;
}

ContentLines::Property split(const QByteArray& line)
{
    ContentLines::Property property;
    property.line = line;
    const int colon = ContentLines::valueStart(line);
    const QByteArray head = colon < 0 ? line : line.left(colon);
    const int semicolon = head.indexOf(';');
    property.name = (semicolon < 0 ? head : head.left(semicolon)).trimmed().toUpper();
    property.parameters = semicolon < 0 ? QByteArray() : head.mid(semicolon);
    property.value = colon < 0 ? QByteArray() : line.mid(colon + 1);
    return property;
}

} // namespace

namespace ContentLines {

std::vector<Property> properties(const QByteArray& file)
{
    std::vector<QByteArray> lines;
    for (const QByteArray& raw : file.split('\n')) {
        const QByteArray line = withoutLineEnd(raw);
        if (!lines.empty() && (line.startsWith(' ') || line.startsWith('\t')))
            lines.back() += line.mid(1);
        else if (!line.isEmpty())
            lines.push_back(line);
    }
    std::vector<Property> found;
    found.reserve(lines.size());
    for (const QByteArray& line : lines)
        found.push_back(split(line));
    return found;
}

int valueStart(const QByteArray& line)
{
    bool quoted = false;
    for (int at = 0; at < line.size(); ++at) {
        if (line.at(at) == '"')
            quoted = !quoted;
        else if (line.at(at) == ':' && !quoted)
            return at;
    }
    return -1;
}

QByteArray parameter(const Property& property, const QByteArray& name)
{
    for (const QByteArray& part : property.parameters.split(';')) {
        const int equals = part.indexOf('=');
        if (equals < 0 || part.left(equals).trimmed().toUpper() != name)
            continue;
        QByteArray value = part.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace ContentLines
