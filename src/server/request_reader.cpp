// Collecting a phone's request in its slot until it is complete, then its
// path (and a POST's body) logged and handed to the dispatcher.
#include "server/request_reader.h"

#include "base/event_log.h"
#include "base/plain_text.h"
#include "platform/net/socket_component.h"
#include "platform/net/socket_errors.h"
#include "server/file_sender.h"
#include "server/phone_connections.h"
#include "server/request_dispatcher.h"
#include "server/request_text.h"
#include "server/response_headers.h"
#include "server/server_controls.h"

#include <QCoreApplication>
#include <QStringBuilder>

namespace {

constexpr qint64 readSize = 2048;
const QByteArray continueLine = QByteArrayLiteral("HTTP/1.1 100 Continue\r\n\r\n");

// One character a byte, a NUL byte included (fromLatin1 of a QByteArray stops at the first).
QString byteText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

// The value of every parameter named "pin" written as asterisks, one per
// character, and the rest as the phone typed it (escapes kept).
QString maskedPins(const QByteArray& text)
{
    QByteArray masked = text;
    for (int at = masked.indexOf("pin="); at >= 0; at = masked.indexOf("pin=", at + 4)) {
        if (at > 0 && masked[at - 1] != '?' && masked[at - 1] != '&')
            continue;
        const int start = at + 4;
        int end = masked.indexOf('&', start);
        if (end < 0)
            end = masked.size();
        masked.replace(start, end - start, QByteArray(end - start, '*'));
    }
    return RequestText::asSent(masked);
}

QByteArray indexPath(const QByteArray& path)
{
    return path == "/" ? QByteArrayLiteral("/index.wml") : path;
}

} // namespace

RequestReader::RequestReader(PhoneConnections& connections, RequestDispatcher& dispatcher, ResponseHeaders& headers,
                             FileSender& sender, EventLog& log, ServerControlsModel& controls)
    : m_connections(connections), m_dispatcher(dispatcher), m_headers(headers), m_sender(sender), m_log(log),
      m_controls(controls)
{
}

void RequestReader::readArrived(int index)
{
    SocketComponent& element = m_connections.socket(index);
    char buffer[readSize];
    const qint64 count = element.read(buffer, readSize);
    if (count < 0) {
        const int error = element.lastError();
        if (error == SocketErrors::wouldBlock || error == SocketErrors::inProgress)
            return;
        m_connections.DropClient(index, QStringLiteral("Error occurred durring the read event: Error #"), error);
        m_controls.RefreshServerControls();
        return;
    }
    ClientSlot& slot = m_connections.slot(index);
    // Data after the request was handed over is dropped.
    if (count == 0 || slot.Dispatched)
        return;
    slot.RequestText.append(buffer, int(count));
    slot.Receiving = true;

    const quint32 serial = slot.Serial;
    QCoreApplication::processEvents();
    if (m_connections.servesConnection(index, serial))
        takeRequest(index);
}

// A complete request counts as a phone and is handed on; one that cannot be
// served is answered at once; a POST whose client waits for leave to send its
// body gets "100 Continue".
void RequestReader::takeRequest(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    const HttpRequest& request = slot.Reader.read(slot.RequestText);
    if (request.progress == HttpRequest::Progress::Incomplete) {
        if (request.expectsContinue && slot.Reader.headRead() && !slot.ContinueSent) {
            slot.ContinueSent = true;
            m_connections.socket(index).write(continueLine);
        }
        return;
    }
    slot.Receiving = false;
    slot.Dispatched = true;
    slot.WaitingSince.reset();
    if (request.progress == HttpRequest::Progress::Refused) {
        m_headers.writeRefusal(index, request);
        m_sender.SendFileToClient(index);
        return;
    }
    if (!m_connections.countPhone(index))
        return;
    if (request.method == HttpRequest::Method::Post)
        PostCommand(index);
    else
        HandleGetRequest(index);
}

// The path of the request read in the slot, its Accept list kept for the
// content-type check, and the request logged.
void RequestReader::takeRequestPath(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    const HttpRequest& request = slot.Reader.request();
    const QByteArray path = indexPath(request.path);
    slot.AcceptTypes = request.accept;
    slot.RequestText.clear();
    m_log.LogEvent(QLatin1String("Client ") % PlainText::Decimal(index).latin1() % QLatin1String(" requested ") %
                   maskedPins(path));
    slot.RequestPath = byteText(path);
}

void RequestReader::HandleGetRequest(int index)
{
    takeRequestPath(index);
    m_dispatcher.dispatchGet(index);
}

void RequestReader::PostCommand(int index)
{
    takeRequestPath(index);
    const QByteArray body = m_connections.ClientSlots()[size_t(index)].Reader.request().body;
    m_log.LogEvent(QStringLiteral("Client ") + QString::number(index) + QStringLiteral(" Post parameters: ") +
                   maskedPins(body));
    m_dispatcher.dispatchPost(index, body);
}
