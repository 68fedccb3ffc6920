#include "platform/store/mime_type.h"

#include "platform/store/structured_header.h"

#include <QRegularExpression>

#include <map>
#include <optional>

namespace {

// One parameter as written: its name, the number of its section (-1 when it
// has none), whether it is in the extended form ("*") and its raw value.
struct RawParameter
{
    QByteArray name;
    int section = -1;
    bool extended = false;
    QByteArray value;
};

// Splits at the semicolons outside quoted strings and comments.
QList<QByteArray> fields(const QByteArray& value)
{
    QList<QByteArray> parts{QByteArray()};
    StructuredHeader::scan(value, [&parts](const StructuredHeader::Character& character) {
        if (character.plain() && character.c == ';')
            parts << QByteArray();
        else if (!character.comment)
            parts.last().append(character.escaped ? QByteArray(1, '\\') + character.c : QByteArray(1, character.c));
    });
    for (QByteArray& part : parts)
        part = part.trimmed();
    return parts;
}

QByteArray percentDecoded(const QByteArray& value)
{
    return QByteArray::fromPercentEncoding(value);
}

std::optional<RawParameter> rawParameter(const QByteArray& field)
{
    static const QRegularExpression named(QStringLiteral("^([^=*\\s]+)(?:\\*([0-9]+))?(\\*)?\\s*=\\s*(.*)$"));
    const QRegularExpressionMatch match = named.match(QString::fromLatin1(field));
    if (!match.hasMatch())
        return std::nullopt;
    RawParameter raw;
    raw.name = match.captured(1).toLatin1().toLower();
    raw.section = match.capturedLength(2) > 0 ? match.captured(2).toInt() : -1;
    raw.extended = match.capturedLength(3) > 0;
    raw.value = StructuredHeader::unquoted(match.captured(4).trimmed().toLatin1());
    return raw;
}

// The value of one parameter from its sections in order (a gap ends it): the
// extended ones percent-decoded, the first one's charset'language' prefix dropped.
QByteArray assembled(const std::map<int, RawParameter>& sections)
{
    QByteArray value;
    int expected = sections.begin()->first;
    for (const auto& [number, raw] : sections) {
        if (number != expected)
            break;
        ++expected;
        QByteArray text = raw.value;
        if (raw.extended && number == sections.begin()->first) {
            const int language = text.indexOf('\'');
            const int start = language < 0 ? -1 : text.indexOf('\'', language + 1);
            if (start >= 0)
                text = text.mid(start + 1);
        }
        value += raw.extended ? percentDecoded(text) : text;
    }
    return value;
}

} // namespace

MimeType MimeType::parse(const QByteArray& value, const QByteArray& defaultType)
{
    static const QRegularExpression typeName(
        QStringLiteral("^[!#$%&'*+.^_`|~0-9A-Za-z-]+/[!#$%&'*+.^_`|~0-9A-Za-z-]+$"));
    MimeType type;
    // Unfolded: the line breaks go, the blanks after them stay (a quoted value keeps its own).
    QByteArray unfolded = value;
    unfolded.replace('\r', QByteArray()).replace('\n', QByteArray());
    const QList<QByteArray> parts = fields(unfolded.trimmed());
    const QByteArray name = parts.value(0).trimmed().toLower();
    if (!typeName.match(QString::fromLatin1(name)).hasMatch()) {
        type.m_name = defaultType;
        if (name.isEmpty() || parts.size() == 1)
            return type;
    } else {
        type.m_name = name;
    }
    // Each name's sections (a plain value is section -1), the extended form winning over the plain one.
    std::map<QByteArray, std::map<int, RawParameter>> byName;
    for (int i = 1; i < parts.size(); ++i) {
        const std::optional<RawParameter> raw = rawParameter(parts.at(i));
        if (!raw)
            continue;
        auto& sections = byName[raw->name];
        const auto present = sections.find(raw->section);
        if (present == sections.end() || (raw->extended && !present->second.extended))
            sections[raw->section] = *raw;
    }
    for (auto& [parameter, sections] : byName) {
        // A value of its own (no sections) is taken when it is the extended one, or when no section 0 exists.
        const auto whole = sections.find(-1);
        const bool numbered = sections.count(0) > 0;
        if (whole != sections.end() && (whole->second.extended || !numbered)) {
            type.m_parameters.insert(parameter, assembled({{0, whole->second}}));
            continue;
        }
        sections.erase(-1);
        if (!sections.empty())
            type.m_parameters.insert(parameter, assembled(sections));
    }
    return type;
}
