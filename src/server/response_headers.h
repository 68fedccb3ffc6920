#pragma once

#include "server/page_directory.h"

#include <QByteArray>
#include <QString>

#include <functional>

class EventLog;
class PhoneConnections;
class ServerSetup;
struct HttpRequest;

// The answer's file, once the dispatcher has fixed it, and the status line
// and headers in front of it: the content type and the phone's Accept check
// (the not-supported card in the file's place), the file opened once from
// the page directory, the header block in the slot; and the answers to
// requests that are not served.
class ResponseHeaders
{
public:
    using NoticeCard = std::function<QByteArray(const QString& title, const QString& text)>;

    ResponseHeaders(PhoneConnections& connections, const ServerSetup& setup, EventLog& log);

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
    // The content type of the slot's RequestPath; one the phone does not
    // take switches the slot to the not-supported card.
    QString ContentType(int index);
    // The header block of the slot's answer: 200 with the file's length, or
    // 404 when the file is not available.
    void WriteResponseHeaders(int index);
    // The 404 header block of a request whose file is not looked up.
    void writeNotFoundHeaders(int index);
    // A request that is not served: its status with a short card, as one text.
    void writeRefusal(int index, const HttpRequest& request);

private:
    QString pageDirectory() const;
    QString fileOfRequest(int index) const;
    void writeNotSupportedCard(int index);

    PhoneConnections& m_connections;
    const ServerSetup& m_setup;
    EventLog& m_log;
    NoticeCard m_noticeCard;
    PageDirectory m_pageDirectory;
};
