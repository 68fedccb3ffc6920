// The content-type table, the phone's Accept check and the not-supported card.
#include "server/content_types.h"

#include "platform/file_table.h"
#include "server/wap_server.h"
#include "wml/wml_framing.h"

#include <QFile>

#include <stdexcept>

namespace {

struct ContentTypeEntry
{
    const char* extension;
    const char* type;
};

const ContentTypeEntry contentTypes[] = {
    {"htm", "text/html"},        {"html", "text/html"},       {"png", "image/png"}, {"bmp", "image/bmp"},
    {"jpg", "image/jpeg"},       {"gif", "image/gif"},        {"txt", "text/txt"},  {"exe", "application/exe"},
    {"wml", "text/vnd.wap.wml"}, {"tmp", "text/vnd.wap.wml"},
};

const QString notSupportedPath = QStringLiteral("/nosupport.wml");
const QString notSupportedTitle = QStringLiteral("Not supported");

} // namespace

QString contentTypeOfPath(const QString& path)
{
    const QString extension = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1);
    for (const ContentTypeEntry& entry : contentTypes) {
        if (extension == QLatin1String(entry.extension))
            return QString::fromLatin1(entry.type);
    }
    return QStringLiteral("application/octet-stream");
}

bool acceptsContentType(const QByteArray& acceptTypes, const QString& type)
{
    const QByteArray wanted = type.toLatin1();
    if (acceptTypes == "text/html" || acceptTypes.contains(wanted) || acceptTypes.contains("*/*"))
        return true;
    return acceptTypes.contains(wanted.left(wanted.indexOf('/') + 1) + '*');
}

QString WapServer::ContentType(int index)
{
    ClientSlot& slot = ClientSlots[size_t(index)];
    const QString type = contentTypeOfPath(slot.RequestPath);
    if (acceptsContentType(slot.AcceptTypes, type))
        return type;
    // The card takes the request's place: its own page file is not sent.
    discardPageFile(index);
    slot.RequestPath = notSupportedPath;
    slot.DisplayedImage = false;
    writeNotSupportedCard();
    return wmlContentType;
}

// Writes nosupport.wml into the page directory; on failure it is removed, so
// the request is answered 404.
void WapServer::writeNotSupportedCard()
{
    const QString path = pageFilePath(notSupportedPath);
    const qint16 number = FileTable::open(path, FileTable::Mode::WriteNew);
    if (number == 0)
        return;
    try {
        FileTable::writeLine(number, Wml::prologueXml);
        FileTable::writeLine(number, Wml::prologueDoctype);
        FileTable::writeLine(number, QStringLiteral("<wml>"));
        FileTable::writeLine(number, Wml::inputCardOpening(notSupportedTitle));
        Wml::writeIndentedBack(number);
        FileTable::writeLine(number, QStringLiteral(" <p>That file type is not supported by your browser.<br/>"));
        FileTable::writeLine(number, QStringLiteral(" </p></card></wml>"));
        FileTable::close(number);
    } catch (const std::runtime_error&) {
        FileTable::close(number);
        QFile::remove(path);
    }
}
