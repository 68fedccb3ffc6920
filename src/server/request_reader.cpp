// Collecting a phone's request in its slot until it is complete.
#include "server/wap_server.h"

#include "platform/net/socket_component.h"
#include "platform/net/socket_errors.h"

#include <QCoreApplication>

namespace {

constexpr qint64 readSize = 2048;
const QByteArray headerEnd = QByteArrayLiteral("\r\n\r\n");
const QByteArray getStart = QByteArrayLiteral("GET ");
const QByteArray postStart = QByteArrayLiteral("POST ");

enum class Start
{
    Request,
    Partial,
    None
};

// Whether collected text begins a request, may still become one (a method
// split after its first bytes), or never will.
Start startOf(const QByteArray& text)
{
    if (text.startsWith(getStart) || text.startsWith(postStart))
        return Start::Request;
    if (getStart.startsWith(text) || postStart.startsWith(text))
        return Start::Partial;
    return Start::None;
}

} // namespace

qint64 WapServer::contentLength(const QByteArray& headers)
{
    for (const QByteArray& line : headers.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length")
            continue;
        bool ok = false;
        const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
        return ok && length >= 0 ? length : -1;
    }
    return -1;
}

// A GET is complete with its empty line; a POST once its header block and the
// body bytes that its Content-Length names have arrived.
bool WapServer::requestComplete(const QByteArray& text) const
{
    if (text.startsWith(getStart))
        return text.endsWith(headerEnd);
    const int end = text.indexOf(headerEnd);
    if (end < 0)
        return false;
    return text.size() - (end + headerEnd.size()) >= qMax<qint64>(0, contentLength(text.left(end)));
}

// Text that begins no request is dropped; the first bytes of a method are
// kept until the rest of it shows whether a request begins.
bool WapServer::collectRequestStart(ClientSlot& slot, const QByteArray& data)
{
    slot.RequestText += data;
    Start start = startOf(slot.RequestText);
    if (start == Start::None) {
        slot.RequestText = QByteArray(data.constData(), data.size());
        start = startOf(data);
    }
    if (start == Start::None)
        slot.RequestText.clear();
    slot.Receiving = start == Start::Request;
    return slot.Receiving;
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
    if (slot.Receiving)
        slot.RequestText.append(buffer, int(count));
    else if (!collectRequestStart(slot, QByteArray::fromRawData(buffer, int(count))))
        return;
    if (slot.RequestText.size() > maxRequestSize) {
        DropClient(index, QStringLiteral("Request larger than 64 KiB"));
        RefreshServerControls();
        return;
    }

    const quint32 serial = slot.Serial;
    QCoreApplication::processEvents();
    if (!servesConnection(index, serial))
        return;
    ClientSlot& current = ClientSlots[size_t(index)];
    if (!current.Receiving || !requestComplete(current.RequestText))
        return;
    current.Receiving = false;
    current.Dispatched = true;
    current.WaitingSince.reset();
    if (current.RequestText.startsWith(getStart))
        HandleGetRequest(index);
    else
        PostCommand(index);
}
