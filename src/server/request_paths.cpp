#include "server/request_paths.h"

#include "base/byte_text.h"
#include "server/hex_decoding.h"

#include <QFile>
#include <QStringBuilder>

#include <algorithm>

bool isUnsafePhonePath(const QString& path)
{
    if (path.contains(QLatin1String("..")) || path.contains(QLatin1Char(':')) || path.contains(QLatin1Char('\\')))
        return true;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

namespace {

// Whether a text holds nothing but ASCII, which every decoding leaves as it is.
bool isPlainAscii(const QString& text, QChar escape = QChar())
{
    return std::all_of(text.begin(), text.end(), [escape](QChar c) { return c.unicode() < 0x80 && c != escape; });
}

} // namespace

QString decodedStaticPath(const QString& requestPath)
{
    if (isPlainAscii(requestPath, QLatin1Char('%')))
        return requestPath;
    const QByteArray bytes = requestPath.toLatin1();
    // converthexa decodes behind the first "?" only, or the whole of a text without one.
    const int query = bytes.indexOf('?');
    const QByteArray decoded =
        query < 0 ? converthexa(bytes) : converthexa(bytes.left(query)) + converthexa(bytes.mid(query));
    const QByteArray name = ByteText::fromUtf8OrWindows1252(decoded).toUtf8();
    // With its size: an escaped NUL must stay in the text to be refused.
    return QString::fromLatin1(name.constData(), name.size());
}

QString pageDirectoryFile(const QString& directory, const QString& path)
{
    const QString name = isPlainAscii(path) ? path : QFile::decodeName(path.toLatin1());
    const QStringRef relative = name.startsWith(QLatin1Char('/')) ? name.midRef(1) : name.midRef(0);
    if (directory.endsWith(QLatin1Char('/')))
        return directory % relative;
    return directory % QLatin1Char('/') % relative;
}
