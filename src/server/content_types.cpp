// The content-type table and the phone's Accept check.
#include "server/content_types.h"

#include <iterator>
#include <vector>

namespace {

struct ContentTypeEntry
{
    QLatin1String extension;
    const char* type;
};

const ContentTypeEntry contentTypes[] = {
    {QLatin1String("htm"), "text/html"},        {QLatin1String("html"), "text/html"},
    {QLatin1String("png"), "image/png"},        {QLatin1String("bmp"), "image/bmp"},
    {QLatin1String("jpg"), "image/jpeg"},       {QLatin1String("gif"), "image/gif"},
    {QLatin1String("txt"), "text/txt"},         {QLatin1String("exe"), "application/exe"},
    {QLatin1String("wml"), "text/vnd.wap.wml"}, {QLatin1String("tmp"), "text/vnd.wap.wml"},
};

} // namespace

QString contentTypeOfPath(const QString& path)
{
    // Formed once: every answer asks.
    static const std::vector<QString> types = [] {
        std::vector<QString> all;
        for (const ContentTypeEntry& entry : contentTypes)
            all.push_back(QString::fromLatin1(entry.type));
        return all;
    }();
    static const QString other = QStringLiteral("application/octet-stream");
    const QStringRef extension = path.midRef(path.lastIndexOf(QLatin1Char('.')) + 1);
    for (size_t i = 0; i < std::size(contentTypes); ++i) {
        if (extension == contentTypes[i].extension)
            return types[i];
    }
    return other;
}

bool acceptsContentType(const QByteArray& acceptTypes, const QString& type)
{
    const QByteArray wanted = type.toLatin1();
    if (acceptTypes == "text/html" || acceptTypes.contains(wanted) || acceptTypes.contains("*/*"))
        return true;
    return acceptTypes.contains(wanted.left(wanted.indexOf('/') + 1) + '*');
}
