// Streaming the answer to the phone in chunks, pausing while the socket is full.
#include "server/wap_server.h"

#include "base/plain_text.h"
#include "platform/net/socket_component.h"
#include "platform/net/socket_errors.h"
#include "server/answer_file.h"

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

void WapServer::onReadyToWrite(int index)
{
    ClientSlots[size_t(index)].WaitingSince.reset();
    SendFileToClient(index);
}

void WapServer::SendFileToClient(int index)
{
    ClientSlot& slot = ClientSlots[size_t(index)];
    switch (slot.RequestState) {
    case ClientSlot::HeaderReadyFile:
        if (slot.HeadOnly) {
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

// The header block without a file (a missing one, a refusal's card held in
// it, or the answer to a HEAD).
void WapServer::writeHeadersAlone(int index)
{
    const QByteArray headers = ClientSlots[size_t(index)].HeaderBlock;
    if (writeText(index, headers, true) >= 0)
        finishAnswer(index);
}

// The file opened for the header block, from Position on, the header block in
// front of the first chunk; the last write lets the close follow in its segment.
void WapServer::sendFile(int index)
{
    ClientSlot& slot = ClientSlots[size_t(index)];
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
        const qint64 taken = socket(index).write(m_chunk.constData(), m_chunk.size(), last);
        if (taken < 0) {
            fileWriteFailed(index, headerLength + length);
            return;
        }
        advance(slot, taken);
    }
    slot.Answer.reset();
    discardPageFile(index);
    finishAnswer(index);
}

// The file could not be opened or read: nothing further is sent. The reason
// is followed by ": " and the number, as every reason with an error number.
void WapServer::fileFailed(int index, int errorNumber)
{
    DropClient(index, QStringLiteral("File error occurred during reading of file"), errorNumber);
    RefreshServerControls();
}

void WapServer::fileWriteFailed(int index, qint64 answerSize)
{
    SocketComponent& element = socket(index);
    const int error = element.lastError();
    ClientSlot& slot = ClientSlots[size_t(index)];
    if (error == SocketErrors::wouldBlock || error == SocketErrors::inProgress) {
        m_log.LogSocketError(error == SocketErrors::wouldBlock ? QStringLiteral("WOULDBLOCK error occurred: Error #")
                                                               : QStringLiteral("INPROGRESS error occurred: Error #"),
                             error, element.peerAddress(), slot.Position);
        waitForAnswerRoom(index, answerSize);
        return;
    }
    DropClient(index, stateFailure(slot.RequestState), error);
    RefreshServerControls();
}

qint64 WapServer::WriteString(int index, const QByteArray& text)
{
    return writeText(index, text, false);
}

// With `final`, nothing follows the text but the close.
qint64 WapServer::writeText(int index, const QByteArray& text, bool final)
{
    qint64 last = 0;
    while (ClientSlots[size_t(index)].Position < text.size()) {
        ClientSlot& slot = ClientSlots[size_t(index)];
        const qint64 taken = socket(index).write(text.constData() + slot.Position, text.size() - slot.Position, final);
        if (taken < 0) {
            textWriteFailed(index, text.size());
            return -1;
        }
        slot.Position += taken;
        last = taken;
    }
    return last;
}

void WapServer::textWriteFailed(int index, qint64 answerSize)
{
    SocketComponent& element = socket(index);
    const int error = element.lastError();
    const ClientSlot& slot = ClientSlots[size_t(index)];
    if (error == SocketErrors::wouldBlock || error == SocketErrors::inProgress) {
        m_log.LogSocketError(
            error == SocketErrors::wouldBlock
                ? QStringLiteral("WOULDBLOCK error occurred during writing of the headers: Error #")
                : QStringLiteral("WSAEINPROGRESS error occurred during writing of the headers: Error #"),
            error, element.peerAddress(), slot.Position);
        waitForAnswerRoom(index, answerSize);
        return;
    }
    DropClient(index, stateFailure(slot.RequestState), error);
    RefreshServerControls();
}

// One answer per connection: unread input is taken first, so closing sends
// no reset that could cut the answer short on the phone's side. A refused
// request's phone may still be sending it: the connection stops sending and
// drains its input until the phone closes, for drainSeconds at most.
void WapServer::finishAnswer(int index)
{
    ClientSlot& slot = ClientSlots[size_t(index)];
    if (slot.Reader.request().progress == HttpRequest::Progress::Refused) {
        slot.Draining = true;
        slot.AnswerSince.reset();
        socket(index).shutdownWrite();
        waitForPhone(index);
        return;
    }
    socket(index).readAvailable();
    DropClient(index, QStringLiteral("Finished sending data"));
    RefreshServerControls();
}
