// Collecting a phone's request in its slot until it is complete.
#include "server/wap_server.h"

#include "platform/socket_component.h"
#include "platform/socket_errors.h"

#include <QCoreApplication>

namespace {

constexpr qint64 readSize = 2048;
const QByteArray headerEnd = QByteArrayLiteral("\r\n\r\n");

// The Content-Length of a header block; 0 when it is missing or not a number.
qint64 contentLength(const QByteArray& headers)
{
    for (const QByteArray& line : headers.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length")
            continue;
        bool ok = false;
        const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
        return ok && length > 0 ? length : 0;
    }
    return 0;
}

} // namespace

// A GET is complete with its empty line; a POST once its header block and the
// body bytes that its Content-Length names have arrived.
bool WapServer::requestComplete(const QByteArray& text) const
{
    if (text.startsWith("GET "))
        return text.endsWith(headerEnd);
    const int end = text.indexOf(headerEnd);
    if (end < 0)
        return false;
    return text.size() - (end + headerEnd.size()) >= contentLength(text.left(end));
}

void WapServer::onReadable(int index)
{
    SocketComponent& element = socket(index);
    char buffer[readSize];
    const qint64 count = element.read(buffer, readSize);
    if (count < 0) {
        const int error = element.lastError();
        if (error == SocketErrors::wouldBlock || error == SocketErrors::inProgress)
            return;
        DropClient(index, QStringLiteral("Error occurred durring the read event: Error #"), error);
        RefreshServerControls();
        return;
    }
    ClientSlot& slot = ClientSlots[size_t(index)];
    // Data after the request was handed over, or that begins no request, is dropped.
    if (count == 0 || slot.Dispatched)
        return;
    const QByteArray data(buffer, int(count));
    if (!slot.Receiving) {
        if (!data.startsWith("GET ") && !data.startsWith("POST "))
            return;
        slot.Receiving = true;
    }
    slot.RequestText += data;
    if (slot.RequestText.size() > maxRequestSize) {
        DropClient(index, QStringLiteral("Request larger than 64 KiB"));
        RefreshServerControls();
        return;
    }
    waitForPhone(index);

    const quint32 serial = slot.Serial;
    QCoreApplication::processEvents();
    if (!servesConnection(index, serial))
        return;
    ClientSlot& current = ClientSlots[size_t(index)];
    if (!current.Receiving || !requestComplete(current.RequestText))
        return;
    current.Receiving = false;
    current.Dispatched = true;
    current.WaitingSince = QDateTime();
    if (current.RequestText.startsWith("GET "))
        HandleGetRequest(index);
    else
        PostCommand(index);
}
