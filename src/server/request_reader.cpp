// Collecting a phone's request in its slot until it is complete.
#include "server/request_reader.h"

#include "platform/net/socket_component.h"
#include "platform/net/socket_errors.h"
#include "server/answer_sender.h"
#include "server/phone_connections.h"
#include "server/server_controls.h"

#include <QCoreApplication>

namespace {

constexpr qint64 readSize = 2048;
const QByteArray continueLine = QByteArrayLiteral("HTTP/1.1 100 Continue\r\n\r\n");

} // namespace

RequestReader::RequestReader(PhoneConnections& connections, RequestDispatcher& dispatcher, AnswerSender& sender,
                             EventLog& log, ServerControlsModel& controls)
    : m_connections(connections), m_dispatcher(dispatcher), m_sender(sender), m_log(log), m_controls(controls)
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
        m_sender.answerRefusal(index, request);
        return;
    }
    if (!m_connections.countPhone(index))
        return;
    if (request.method == HttpRequest::Method::Post)
        PostCommand(index);
    else
        HandleGetRequest(index);
}
