#pragma once

#include "base/clock.h"
#include "base/event_log.h"
#include "server/allowed_peers.h"
#include "server/client_slot.h"
#include "server/incomplete_requests.h"
#include "server/page_directory.h"
#include "server/server_setup.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class PageBuilders;
class QTimer;
class SocketComponent;

// What the main window shows of the server state.
struct ServerControls
{
    QString caption;
    QString listenCaption;
    bool listenEnabled = false;
    bool setupEnabled = true;
    bool disconnectEnabled = false;
};

// The server behind the main window: its set-up fields, the server socket
// array with the client table, the counters, the listener and the log.
// The window and the headless program both drive this one object.
//
// Where its parts are (src/server):
//   wap_server.cpp         construction, the client table, loading the
//                          settings, the controls, the Disconnect button
//   listener.cpp           start and stop of listening (element 0), the PC's
//                          address, the trace options
//   phone_connections.cpp  taking, counting, watching and dropping the
//                          phone connections; the allowed peers, the bounds
//                          on incomplete requests, the idle and pace limits
//   request_reader.cpp     collecting a request in its slot until complete
//                          (read by http_request.cpp)
//   request_parser.cpp     the GET and POST entries: the read request logged
//                          and handed to its route table
//   refused_requests.cpp   the answers to requests that are not served
//   request_dispatch.cpp   the route tables, the card builders and page
//                          handlers run for a route, the page file paths
//   response_headers.cpp   the answer's file, its status line and headers
//   file_sender.cpp        streaming the answer, WriteString, the end of an
//                          answer
//   content_types.cpp      the content type and the phone's Accept check
class WapServer : public QObject
{
    Q_OBJECT
public:
    explicit WapServer(QObject* parent = nullptr);
    ~WapServer() override;

    ServerSetup& setup() { return m_setup; }
    EventLog& log() { return m_log; }
    // What the controls showed at the last RefreshServerControls.
    ServerControls controls() const;
    bool isListening() const;
    // The connections still sending their request, held apart from the phones.
    int incompleteRequests() const { return m_incomplete.count(); }
    // Every phone connection open now: those whose request is complete and
    // those still sending it.
    int openConnections() const { return ActiveClients + incompleteRequests(); }

    // Fills the fields, detects the address, creates the client table and
    // performs the automatic starts.
    void LoadSettings();
    void RefreshServerControls();
    // The start/stop button.
    void cmdListen_Click();
    // Closes the listening socket, if open; open connections are served to the end.
    void stopListening();
    // Why the last start of listening failed: a setting that only the owner
    // can mend (the port, the page directory, a low port without the right
    // to it), or the network, which may mend itself (a port in use, an
    // address not up yet).
    enum class ListenFailure
    {
        None,
        Setting,
        Network
    };
    ListenFailure listenFailure() const { return m_listenFailure; }
    // The Disconnect button: asks first, then drops every connected client.
    void cmdDisconnect_Click();
    // Trace options confirmed in the trace window, set on element 0.
    void applyTraceOptions(bool tracing, int level, const QString& file);
    QString GetLocalAddress();
    // The maximum number of clients that the start-up puts into its box (--max-clients).
    void setInitialMaxClients(int count) { m_initialMaxClients = count; }
    // The start-up listens as with Auto_Start set, whatever the setting says (headless mode).
    void setListenAtStart(bool on) { m_listenAtStart = on; }

    // Ends a connection, logs it, closes the slot's file, deletes its page file and resets the slot.
    void DropClient(int index, const QString& reason, int errorNumber = 0);
    SocketComponent& socket(int index) { return *sockServer[size_t(index)]; }

    // The card builders and page handlers of the dynamic routes; without
    // them a dynamic route makes no page file and is answered 404.
    void setPageBuilders(PageBuilders* builders) { m_builders = builders; }
    // Forms the deck of a short card with a title and one line of text: the
    // not-supported card and the answers to refused requests. Without one, a
    // phone whose Accept header does not take a file's type is answered 404,
    // and a refused request gets its status without a card.
    void setNoticeCard(std::function<QByteArray(const QString& title, const QString& text)> card)
    {
        m_noticeCard = std::move(card);
    }
    // Whether the slot still carries the connection of that serial: a
    // routine that let events run goes on with its slot only while it does.
    bool servesConnection(int index, quint32 serial) const;
    // The full path of a page file name ("/ocon3.tmp") in the page directory.
    QString pageFilePath(const QString& pageFileName) const;

    // The request: parsed once complete, then dispatched.
    void HandleGetRequest(int index);
    void PostCommand(int index);
    // The answer: the content type (may switch to the not-supported card),
    // the header block, and the sender, which the ready-to-write event resumes.
    QString ContentType(int index);
    void WriteResponseHeaders(int index);
    void SendFileToClient(int index);
    // Writes the text from the slot's Position on; the last count the socket
    // took, or -1 after a failure (a would-block resumes on ready-to-write).
    qint64 WriteString(int index, const QByteArray& text);

    // The error text of a request whose earlier answer found no file.
    static inline const QByteArray pageNotAvailableText = QByteArrayLiteral("Error 404: The Page is not available.");
    // What one slot may collect of a request.
    static constexpr int maxRequestSize = HttpRequestReader::defaultLimit;
    // How many connections may be incomplete (still sending their request)
    // at once, from one peer address and from all.
    static constexpr int maxIncompleteRequestsPerPeer = 256;
    static constexpr int maxIncompleteRequests = 512;
    // How long a refused request's connection drains what its phone still sends.
    static constexpr int drainSeconds = 2;
    // How long a connection may wait for its phone.
    static constexpr int idleSeconds = 60;
    // The slowest pace at which a phone may take an answer that it cannot
    // take at once: a tenth of a 9600 bit/s data call, on top of idleSeconds.
    static constexpr qint64 answerBytesPerSecond = 100;

    qint16 MaxClients = 10;
    qint16 LastSocketIndex = 0;
    qint16 ActiveClients = 0;
    std::vector<SocketComponent*> sockServer;
    ClientSlotTable ClientSlots;

signals:
    void controlsChanged();
    // The paging server is to start with the program (Auto_Start_Paging).
    void pagingAutoStartRequested();
    // Focus requests of the listener's validation, for the window.
    void maxClientsFocusRequested();
    void portFocusRequested();

private:
    void createClientTable();
    void onSetupChanged();
    SocketComponent* createElement(int index);
    bool pageDirectoryUsable();
    void logAllowedPeers();
    void onAcceptRequest(int index, qintptr pending);
    void onConnected(int index);
    void onClosedByPeer(int index);
    void onReadable(int index);
    void onReadyToWrite(int index);
    void onAcceptsPaused(int index, int systemError);
    void onAcceptsResumed(int index);
    int takeConnection(qintptr pending);
    void elementFreed(int index);
    void waitForPhone(int index);
    void waitForAnswerRoom(int index, qint64 answerSize);
    void dropIdleClients();
    QString idleReason(const ClientSlot& slot, qint64 now) const;
    void takeRequest(int index);
    bool countPhone(int index);
    void refuseRequest(int index, const HttpRequest& request);
    static QString refusalReason(const HttpRequest& request);
    void takeRequestPath(int index);
    void dispatchGet(int index);
    void dispatchPost(int index, const QByteArray& body);
    bool runBuilder(int index, const QString& pageFileName, bool query,
                    const std::function<bool(const QString&)>& build);
    void answer(int index, bool routed);
    QString pageDirectory() const;
    QString fileOfRequest(int index) const;
    bool openAnswer(int index);
    void writeNotFoundHeaders(int index);
    void discardPageFile(int index);
    void writeNotSupportedCard(int index);
    void writeHeadersAlone(int index);
    void sendFile(int index);
    void fileFailed(int index, int errorNumber);
    qint64 writeText(int index, const QByteArray& text, bool final);
    void fileWriteFailed(int index, qint64 answerSize);
    void textWriteFailed(int index, qint64 answerSize);
    void finishAnswer(int index);

    ServerSetup m_setup;
    EventLog m_log;
    // The state behind the controls at the last RefreshServerControls.
    struct ControlState
    {
        bool listening = false;
        qint16 activeClients = 0;
        bool complete = false;
        bool operator==(const ControlState& other) const
        {
            return listening == other.listening && activeClients == other.activeClients && complete == other.complete;
        }
    };
    ControlState m_controlState;
    // Whether every set-up box that listening needs holds a value.
    bool m_setupComplete = false;
    quint32 m_nextSerial = 0;
    // Every client element below it is connected.
    int m_freeFrom = 1;
    int m_initialMaxClients = 10;
    bool m_listenAtStart = false;
    ListenFailure m_listenFailure = ListenFailure::None;
    PageBuilders* m_builders = nullptr;
    std::function<QByteArray(const QString& title, const QString& text)> m_noticeCard;
    IncompleteRequests m_incomplete{maxIncompleteRequests, maxIncompleteRequestsPerPeer};
    AllowedPeers m_allowedPeers;
    QTimer* m_idleTimer = nullptr;
    QPointer<Clock> m_watchedClock;
    PageDirectory m_pageDirectory;
    // The header block and one chunk of the file, as they go out in one write.
    QByteArray m_chunk;
};
