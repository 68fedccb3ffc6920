// The file of an answer, its content type and the status line and headers
// in front of it; the answers to refused requests.
#include "server/response_headers.h"

#include "base/event_log.h"
#include "platform/net/socket_component.h"
#include "platform/system/error_text.h"
#include "server/answer_file.h"
#include "server/content_types.h"
#include "server/header_block.h"
#include "server/phone_connections.h"
#include "server/refused_requests.h"
#include "server/request_paths.h"
#include "server/server_setup.h"

#include <cerrno>

namespace {

const char* const okStatus = "HTTP/1.1 200 OK";
const char* const notFoundStatus = "HTTP/1.1 404 Not found";

const QString notSupportedPath = QStringLiteral("/nosupport.wml");
const QString notSupportedTitle = QStringLiteral("Not supported");
const QString notSupportedText = QStringLiteral("That file type is not supported by your browser.");

} // namespace

ResponseHeaders::ResponseHeaders(PhoneConnections& connections, const ServerSetup& setup, EventLog& log)
    : m_connections(connections), m_setup(setup), m_log(log)
{
}

QString ResponseHeaders::pageDirectory() const
{
    return m_setup.pageDirectory().trimmed();
}

QString ResponseHeaders::pageFilePath(const QString& pageFileName) const
{
    return pageDirectoryFile(pageDirectory(), pageFileName);
}

QString ResponseHeaders::fileOfRequest(int index) const
{
    const ClientSlot& slot = m_connections.ClientSlots()[size_t(index)];
    return slot.DisplayedImage ? slot.RequestPath : pageDirectoryFile(pageDirectory(), slot.RequestPath);
}

bool ResponseHeaders::openAnswer(int index)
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

void ResponseHeaders::WriteResponseHeaders(int index)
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
void ResponseHeaders::writeNotFoundHeaders(int index)
{
    m_connections.slot(index).headerBlockReady(headerBlock(notFoundStatus, wmlContentType, false, 0), false);
}

QString ResponseHeaders::ContentType(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    const QString type = contentTypeOfPath(slot.RequestPath);
    if (acceptsContentType(slot.AcceptTypes, type))
        return type;
    // The card takes the request's place: its own page file is not sent.
    m_connections.discardPageFile(index);
    slot.RequestPath = notSupportedPath;
    slot.DisplayedImage = false;
    writeNotSupportedCard(index);
    return wmlContentType;
}

// The card is written as a regular file of its own beneath the page
// directory's real path, never through a link, and answered with the bytes
// written; when it cannot be written, the answer is 404.
void ResponseHeaders::writeNotSupportedCard(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    slot.AnswerOpenedFor = notSupportedPath;
    slot.Answer.reset();
    slot.AnswerError = ENOENT;
    if (!m_noticeCard)
        return;
    const QByteArray card = m_noticeCard(notSupportedTitle, notSupportedText);
    slot.AnswerError = m_pageDirectory.writeFile(pageDirectory(), notSupportedPath.mid(1).toLatin1(), card);
    if (slot.AnswerError == ELOOP)
        m_log.LogEvent(QStringLiteral("The not-supported card is not written: nosupport.wml in the page directory is "
                                      "a symbolic link, which is not written through"));
    else if (slot.AnswerError == EMLINK)
        m_log.LogEvent(QStringLiteral("The not-supported card is not written: nosupport.wml in the page directory "
                                      "has another name (a hard link), which is not written through"));
    else if (slot.AnswerError == 0)
        slot.Answer = AnswerFile::ofBytes(card);
}

// The answer is the header block with the card behind it, written as one
// text; a HEAD gets the header block alone.
void ResponseHeaders::writeRefusal(int index, const HttpRequest& request)
{
    const Refusal& refusal = refusalOf(request.refusal);
    const QByteArray card = m_noticeCard
                                ? m_noticeCard(QString::fromLatin1(refusal.title), QString::fromLatin1(refusal.text))
                                : QByteArray();
    ClientSlot& slot = m_connections.slot(index);
    slot.RequestText.clear();
    const QByteArray headers = headerBlock(refusal.statusLine, wmlContentType, true, card.size());
    slot.headerBlockReady(slot.headOnly() ? headers : headers + card, false);
}
