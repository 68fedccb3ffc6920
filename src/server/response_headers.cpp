// The file of an answer and the status line and headers in front of it.
#include "server/answer_sender.h"

#include "base/event_log.h"
#include "platform/net/socket_component.h"
#include "platform/system/error_text.h"
#include "server/answer_file.h"
#include "server/content_types.h"
#include "server/header_block.h"
#include "server/phone_connections.h"
#include "server/request_paths.h"
#include "server/server_setup.h"

namespace {

const char* const okStatus = "HTTP/1.1 200 OK";
const char* const notFoundStatus = "HTTP/1.1 404 Not found";

} // namespace

AnswerSender::AnswerSender(PhoneConnections& connections, const ServerSetup& setup, EventLog& log,
                           ServerControlsModel& controls)
    : m_connections(connections), m_setup(setup), m_log(log), m_controls(controls)
{
}

QString AnswerSender::pageDirectory() const
{
    return m_setup.pageDirectory().trimmed();
}

QString AnswerSender::pageFilePath(const QString& pageFileName) const
{
    return pageDirectoryFile(pageDirectory(), pageFileName);
}

QString AnswerSender::fileOfRequest(int index) const
{
    const ClientSlot& slot = m_connections.ClientSlots()[size_t(index)];
    return slot.DisplayedImage ? slot.RequestPath : pageDirectoryFile(pageDirectory(), slot.RequestPath);
}

bool AnswerSender::openAnswer(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    const QString path = fileOfRequest(index);
    const QString trace = m_connections.traceFile();
    const PageDirectory::Opened file = slot.DisplayedImage
                                           ? PageDirectory::openResolved(path, trace)
                                           : m_pageDirectory.open(pageDirectory(), slot.RequestPath, path, trace);
    slot.Answer = file.file;
    slot.AnswerError = file.error;
    slot.AnswerOpenedFor = slot.RequestPath;
    return !file.refused;
}

void AnswerSender::WriteResponseHeaders(int index)
{
    const QString type = ContentType(index);
    ClientSlot& slot = m_connections.slot(index);
    // The not-supported card takes the file's place.
    if (slot.AnswerOpenedFor != slot.RequestPath && !openAnswer(index)) {
        writeNotFoundHeaders(index);
        return;
    }
    const bool available = slot.Answer != nullptr;
    // Decks built for this request are UTF-8; a gateway that is not told so
    // reads them as Latin-1 and garbles every letter beyond ASCII.
    const bool utf8 =
        available && !slot.PageFile.isEmpty() && type == wmlContentType && fileOfRequest(index) == slot.PageFile;
    if (!available)
        m_log.LogSocketError(QStringLiteral("File Availability Error: ") + errorText(slot.AnswerError) +
                                 QStringLiteral("  #"),
                             slot.AnswerError, m_connections.socket(index).peerAddress(), 0);
    slot.headerBlockReady(
        headerBlock(available ? okStatus : notFoundStatus, type, utf8, available ? slot.Answer->length() : 0),
        available);
}

// The 404 header block of a request whose file is not looked up: typed as a
// missing deck's, never by the refused path's own extension.
void AnswerSender::writeNotFoundHeaders(int index)
{
    m_connections.slot(index).headerBlockReady(headerBlock(notFoundStatus, wmlContentType, false, 0), false);
}
