// The status line and headers in front of an answer.
#include "server/content_types.h"
#include "server/wap_server.h"

#include "platform/net/socket_component.h"
#include "platform/system/error_text.h"
#include "server/answer_file.h"
#include "server/header_block.h"

namespace {

const char* const okStatus = "HTTP/1.1 200 OK";
const char* const notFoundStatus = "HTTP/1.1 404 Not found";

} // namespace

// Opens the file of the slot's RequestPath for its answer; false for one of
// the program's own files, which is answered 404 without a look-up.
bool WapServer::openAnswer(int index)
{
    ClientSlot& slot = ClientSlots[size_t(index)];
    const QString path = fileOfRequest(index);
    const QString trace = socket(0).trace().file();
    const PageDirectory::Opened file = slot.DisplayedImage
                                           ? PageDirectory::openResolved(path, trace)
                                           : m_pageDirectory.open(pageDirectory(), slot.RequestPath, path, trace);
    slot.Answer = file.file;
    slot.AnswerError = file.error;
    slot.AnswerOpenedFor = slot.RequestPath;
    return !file.refused;
}

void WapServer::WriteResponseHeaders(int index)
{
    const QString type = ContentType(index);
    ClientSlot& slot = ClientSlots[size_t(index)];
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
                             slot.AnswerError, socket(index).peerAddress(), 0);
    slot.HeaderBlock =
        headerBlock(available ? okStatus : notFoundStatus, type, utf8, available ? slot.Answer->length() : 0);
    slot.RequestState = available ? ClientSlot::HeaderReadyFile : ClientSlot::HeaderReadyNoFile;
    slot.Position = 0;
}

// The 404 header block of a request whose file is not looked up: typed as a
// missing deck's, never by the refused path's own extension.
void WapServer::writeNotFoundHeaders(int index)
{
    ClientSlot& slot = ClientSlots[size_t(index)];
    slot.HeaderBlock = headerBlock(notFoundStatus, wmlContentType, false, 0);
    slot.RequestState = ClientSlot::HeaderReadyNoFile;
    slot.Position = 0;
}
