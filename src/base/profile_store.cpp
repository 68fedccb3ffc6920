#include "base/profile_store.h"

#include "base/file_replacement.h"

#include <QFile>
#include <QStringList>

namespace {

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[name]" line, or a null text for any other line.
QString sectionOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(QLatin1Char('[')))
        return {};
    const int close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    return trimmed.mid(1, close - 1).trimmed();
}

bool isKeyLine(const QString& line, const QString& key, QString* value)
{
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = line.mid(equals + 1).trimmed();
    return true;
}

struct Location
{
    int sectionLine = -1; // index of the "[section]" line
    int keyLine = -1;     // index of the key's line
    int lastLine = -1;    // last non-empty line of the section
};

Location locate(const QStringList& lines, const QString& section, const QString& key, QString* value)
{
    Location at;
    bool inside = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionOf(lines[i]);
        if (!name.isNull()) {
            if (inside)
                break;
            inside = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inside)
                at.sectionLine = at.lastLine = i;
            continue;
        }
        if (!inside)
            continue;
        if (!lines[i].trimmed().isEmpty())
            at.lastLine = i;
        if (at.keyLine < 0 && isKeyLine(lines[i], key, value))
            at.keyLine = i;
    }
    return at;
}

} // namespace

namespace ProfileStore {

QString read(const QString& file, const QString& section, const QString& key, const QString& defaultValue)
{
    return find(file, section, key).value_or(defaultValue);
}

std::optional<QString> find(const QString& file, const QString& section, const QString& key)
{
    QString value;
    const Location at = locate(readLines(file), section, key, &value);
    return at.keyLine >= 0 ? std::optional<QString>(value) : std::nullopt;
}

bool write(const QString& file, const QString& section, const QString& key, const QString& value)
{
    QStringList lines = readLines(file);
    const Location at = locate(lines, section, key, nullptr);
    // A line break in a value would end its line and start a forged one.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString entry = key + QLatin1Char('=') + flat;
    if (at.keyLine >= 0)
        lines[at.keyLine] = entry;
    else if (at.sectionLine >= 0)
        lines.insert(at.lastLine + 1, entry);
    else
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;

    return FileReplacement::replace(file, lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

} // namespace ProfileStore
