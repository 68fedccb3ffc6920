// The status line and headers in front of an answer.
#include "server/content_types.h"
#include "server/wap_server.h"

#include "platform/socket_component.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Availability
{
    bool available = false;
    qint64 length = 0;
    int errorNumber = 0;
};

// A regular file that this process can read, with its length; otherwise the
// reason as the system numbers it.
Availability measure(const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    struct stat info
    {
    };
    if (::stat(name.constData(), &info) != 0)
        return {false, 0, errno};
    if (!S_ISREG(info.st_mode))
        return {false, 0, S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
    if (::access(name.constData(), R_OK) != 0)
        return {false, 0, errno};
    return {true, qint64(info.st_size), 0};
}

QByteArray headerBlock(bool available, const QString& type, qint64 length)
{
    return (available ? QByteArrayLiteral("HTTP/1.1 200 OK\r\n") : QByteArrayLiteral("HTTP/1.1 404 Not found\r\n")) +
           "Content-Type: " + type.toLatin1() +
           "\r\n"
           "Cache-Control: no-cache, must-revalidate\r\n"
           "Pragma: no-cache\r\n"
           "Content-Length: " +
           QByteArray::number(length) + "\r\n\r\n";
}

} // namespace

void WapServer::WriteResponseHeaders(int index)
{
    QString type = ContentType(index);
    const QString path = fileOfRequest(index);
    const Availability file = measure(path);
    // Decks built for this request are UTF-8; a gateway that is not told so
    // reads them as Latin-1 and garbles every letter beyond ASCII.
    if (file.available && type == wmlContentType && path == ClientSlots[size_t(index)].PageFile)
        type += QStringLiteral("; charset=utf-8");
    if (!file.available)
        m_log.LogSocketError(QStringLiteral("File Availability Error: ") +
                                 QString::fromLocal8Bit(std::strerror(file.errorNumber)) + QStringLiteral("  #"),
                             file.errorNumber, socket(index).peerAddress(), 0);
    ClientSlot& slot = ClientSlots[size_t(index)];
    slot.HeaderBlock = headerBlock(file.available, type, file.length);
    slot.RequestState = file.available ? ClientSlot::HeaderReadyFile : ClientSlot::HeaderReadyNoFile;
    slot.Position = 0;
}

// The 404 header block of a request whose file is not looked up: typed as a
// missing deck's, never by the refused path's own extension.
void WapServer::writeNotFoundHeaders(int index)
{
    ClientSlot& slot = ClientSlots[size_t(index)];
    slot.HeaderBlock = headerBlock(false, wmlContentType, 0);
    slot.RequestState = ClientSlot::HeaderReadyNoFile;
    slot.Position = 0;
}
