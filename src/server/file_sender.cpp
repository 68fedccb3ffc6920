// Streaming the answer to the phone in chunks, pausing while the socket is full.
#include "server/file_sender.h"

#include "base/event_log.h"
#include "base/plain_text.h"
#include "platform/net/socket_component.h"
#include "platform/net/socket_errors.h"
#include "server/answer_file.h"
#include "server/phone_connections.h"
#include "server/server_controls.h"

#include <QStringBuilder>

#include <cerrno>
#include <cstring>

namespace {

constexpr qint64 chunkSize = 1024;

// What the socket took of the header block and the chunk behind it.
void advance(ClientSlot& slot, qint64 taken)
{
    if (taken < slot.HeaderBlock.size()) {
        slot.HeaderBlock.remove(0, int(taken));
        return;
    }
    slot.Position += taken - slot.HeaderBlock.size();
    slot.HeaderBlock.clear();
}

QString stateFailure(qint16 state)
{
    return QStringLiteral("Error occurred during request state #") + QString::number(state) +
           QStringLiteral(": Error #");
}

} // namespace

FileSender::FileSender(PhoneConnections& connections, EventLog& log, ServerControlsModel& controls)
    : m_connections(connections), m_log(log), m_controls(controls)
{
}

void FileSender::roomToWrite(int index)
{
    m_connections.slot(index).WaitingSince.reset();
    SendFileToClient(index);
}

void FileSender::SendFileToClient(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    switch (slot.RequestState) {
    case ClientSlot::HeaderReadyFile:
        if (slot.headOnly()) {
            writeHeadersAlone(index);
            break;
        }
        slot.RequestState = ClientSlot::SendingFile;
        slot.Position = 1;
        m_log.LogEvent(QLatin1String("Sending ") %
                       PlainText::Decimal(slot.Answer ? slot.Answer->length() : 0).latin1() %
                       QLatin1String(" bytes to client ") % PlainText::Decimal(index).latin1());
        sendFile(index);
        break;
    case ClientSlot::SendingFile:
        sendFile(index);
        break;
    case ClientSlot::HeaderReadyNoFile:
        writeHeadersAlone(index);
        break;
    case ClientSlot::ErrorText:
        if (writeText(index, pageNotAvailableText, true) >= 0)
            finishAnswer(index);
        break;
    default:
        break;
    }
}

void FileSender::resumeEarlierAnswer(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    if (slot.RequestState == ClientSlot::HeaderReadyFile) {
        slot.RequestState = ClientSlot::SendingFile;
        slot.Position = 1;
    } else if (slot.RequestState == ClientSlot::HeaderReadyNoFile) {
        slot.RequestState = ClientSlot::ErrorText;
        slot.Position = 0;
    }
}

bool FileSender::sendOwedErrorText(int index)
{
    return m_connections.ClientSlots()[size_t(index)].RequestState != ClientSlot::ErrorText ||
           WriteString(index, pageNotAvailableText) >= 0;
}

// The header block without a file (a missing one, a refusal's card held in
// it, or the answer to a HEAD).
void FileSender::writeHeadersAlone(int index)
{
    const QByteArray headers = m_connections.ClientSlots()[size_t(index)].HeaderBlock;
    if (writeText(index, headers, true) >= 0)
        finishAnswer(index);
}

// The file opened for the header block, from Position on, the header block in
// front of the first chunk; the last write lets the close follow in its segment.
void FileSender::sendFile(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    const std::shared_ptr<AnswerFile> file = slot.Answer;
    if (!file) {
        fileFailed(index, EBADF);
        return;
    }
    const qint64 length = file->length();
    while (slot.Position <= length || !slot.HeaderBlock.isEmpty()) {
        const qint64 chunkLength = qMax<qint64>(0, qMin(chunkSize, length + 1 - slot.Position));
        const int headerLength = slot.HeaderBlock.size();
        m_chunk.resize(headerLength + int(chunkLength));
        std::memcpy(m_chunk.data(), slot.HeaderBlock.constData(), size_t(headerLength));
        if (chunkLength > 0 && !file->read(slot.Position - 1, chunkLength, m_chunk.data() + headerLength)) {
            fileFailed(index, errno);
            return;
        }
        const bool last = slot.Position + chunkLength > length;
        const qint64 taken = m_connections.socket(index).write(m_chunk.constData(), m_chunk.size(), last);
        if (taken < 0) {
            writeFailed(index, headerLength + length, QStringLiteral("WOULDBLOCK error occurred: Error #"),
                        QStringLiteral("INPROGRESS error occurred: Error #"));
            return;
        }
        advance(slot, taken);
    }
    slot.Answer.reset();
    m_connections.discardPageFile(index);
    finishAnswer(index);
}

// The file could not be opened or read: nothing further is sent. The reason
// is followed by ": " and the number, as every reason with an error number.
void FileSender::fileFailed(int index, int errorNumber)
{
    m_connections.DropClient(index, QStringLiteral("File error occurred during reading of file"), errorNumber);
    m_controls.RefreshServerControls();
}

qint64 FileSender::WriteString(int index, const QByteArray& text)
{
    return writeText(index, text, false);
}

// With `final`, nothing follows the text but the close.
qint64 FileSender::writeText(int index, const QByteArray& text, bool final)
{
    qint64 last = 0;
    while (m_connections.ClientSlots()[size_t(index)].Position < text.size()) {
        ClientSlot& slot = m_connections.slot(index);
        const qint64 taken =
            m_connections.socket(index).write(text.constData() + slot.Position, text.size() - slot.Position, final);
        if (taken < 0) {
            writeFailed(index, text.size(),
                        QStringLiteral("WOULDBLOCK error occurred during writing of the headers: Error #"),
                        QStringLiteral("WSAEINPROGRESS error occurred during writing of the headers: Error #"));
            return -1;
        }
        slot.Position += taken;
        last = taken;
    }
    return last;
}

// A write that the socket refused: a would-block (or in-progress) is logged
// with its own text and waits for room to write; any other error ends the connection.
void FileSender::writeFailed(int index, qint64 answerSize, const QString& wouldBlock, const QString& inProgress)
{
    SocketComponent& element = m_connections.socket(index);
    const int error = element.lastError();
    const ClientSlot& slot = m_connections.ClientSlots()[size_t(index)];
    if (error == SocketErrors::wouldBlock || error == SocketErrors::inProgress) {
        m_log.LogSocketError(error == SocketErrors::wouldBlock ? wouldBlock : inProgress, error, element.peerAddress(),
                             slot.Position);
        m_connections.waitForAnswerRoom(index, answerSize);
        return;
    }
    m_connections.DropClient(index, stateFailure(slot.RequestState), error);
    m_controls.RefreshServerControls();
}

// One answer per connection: unread input is taken first, so closing sends
// no reset that could cut the answer short on the phone's side. A refused
// request's phone may still be sending it: the connection stops sending and
// drains its input until the phone closes, for drainSeconds at most.
void FileSender::finishAnswer(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    if (slot.Reader.request().progress == HttpRequest::Progress::Refused) {
        slot.Draining = true;
        slot.AnswerSince.reset();
        m_connections.socket(index).shutdownWrite();
        m_connections.waitForPhone(index);
        return;
    }
    m_connections.socket(index).readAvailable();
    m_connections.DropClient(index, QStringLiteral("Finished sending data"), 0);
    m_controls.RefreshServerControls();
}
