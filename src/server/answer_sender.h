#pragma once

#include "server/page_directory.h"

#include <QByteArray>
#include <QString>

#include <functional>

class EventLog;
class PhoneConnections;
class ServerControlsModel;
class ServerSetup;
struct HttpRequest;

// The answer to a request, once the dispatcher has fixed its file: the
// content type and the phone's Accept check (the not-supported card in the
// file's place), the status line and headers, and the sender, which streams
// the header block and the file in chunks, pauses while the socket is full
// and resumes on the ready-to-write event, then ends the connection.
//
// Its parts (src/server): content_types.cpp the type and the Accept check,
// response_headers.cpp the answer's file and its header block,
// file_sender.cpp the sending, refused_requests.cpp the answers to requests
// that are not served.
class AnswerSender
{
public:
    using NoticeCard = std::function<QByteArray(const QString& title, const QString& text)>;

    AnswerSender(PhoneConnections& connections, const ServerSetup& setup, EventLog& log, ServerControlsModel& controls);

    // Forms the deck of a short card with a title and one line of text: the
    // not-supported card and the answers to refused requests. Without one, a
    // phone whose Accept header does not take a file's type is answered 404,
    // and a refused request gets its status without a card.
    void setNoticeCard(NoticeCard card) { m_noticeCard = std::move(card); }

    // The full path of a page file name ("/ocon3.tmp") in the page directory.
    QString pageFilePath(const QString& pageFileName) const;

    // Opens the file of the slot's RequestPath for its answer; false for one
    // of the program's own files, which is answered 404 without a look-up.
    bool openAnswer(int index);
    // The content type (may switch to the not-supported card) and the header block.
    QString ContentType(int index);
    void WriteResponseHeaders(int index);
    // The 404 header block of a request whose file is not looked up.
    void writeNotFoundHeaders(int index);
    // A request that is not served: its status and a short card, at once.
    void answerRefusal(int index, const HttpRequest& request);
    // Advances the slot's answer as far as the socket allows.
    void SendFileToClient(int index);
    // The socket takes data again after a would-block.
    void roomToWrite(int index);
    // Writes the text from the slot's Position on; the last count the socket
    // took, or -1 after a failure (a would-block resumes on ready-to-write).
    qint64 WriteString(int index, const QByteArray& text);

    // A page handler's request on a slot whose earlier answer already has
    // its header block: a file answer goes on to sending (state 1 to 3), one
    // without a file to its error text (state 2 to 4).
    void resumeEarlierAnswer(int index);
    // After the handler: the error text of state 4 goes out first; false
    // when it could not be written, and nothing more is sent.
    bool sendOwedErrorText(int index);

    // The error text of a request whose earlier answer found no file.
    static inline const QByteArray pageNotAvailableText = QByteArrayLiteral("Error 404: The Page is not available.");

private:
    QString pageDirectory() const;
    QString fileOfRequest(int index) const;
    void writeNotSupportedCard(int index);
    void writeHeadersAlone(int index);
    void sendFile(int index);
    void fileFailed(int index, int errorNumber);
    qint64 writeText(int index, const QByteArray& text, bool final);
    void writeFailed(int index, qint64 answerSize, const QString& wouldBlock, const QString& inProgress);
    void finishAnswer(int index);

    PhoneConnections& m_connections;
    const ServerSetup& m_setup;
    EventLog& m_log;
    ServerControlsModel& m_controls;
    NoticeCard m_noticeCard;
    PageDirectory m_pageDirectory;
    // The header block and one chunk of the file, as they go out in one write.
    QByteArray m_chunk;
};
