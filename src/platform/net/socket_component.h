#pragma once

#include "platform/net/socket_poller.h"
#include "platform/net/socket_trace.h"

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;
class QTimer;
struct sockaddr_in;

// One element of a socket array: a non-blocking TCP socket on the Qt event
// loop that reports its progress as events. Calls return at once; a failed
// call returns a negative number (or the error for listen/connect) and leaves
// the reason in lastError(), numbered as in SocketErrors.
//
// While a handler of one of an element's events runs, that event of that
// element is held and delivered after it. A readable handler must read what
// it is told about (or close the element): the event repeats while data is
// pending.
//
// The server's sockets (a listener and the connections it accepts) live in
// the one epoll set of SocketPoller: connections are accepted in batches, each
// is connected and read at once, and registered only when it must wait. A
// client socket (connectToHost) is watched by notifiers of its own.
class SocketComponent : public QObject, private SocketPoller::Client
{
    Q_OBJECT
public:
    explicit SocketComponent(int index, QObject* parent = nullptr);
    ~SocketComponent() override;

    int index() const { return m_index; }

    // Options switched off on every element before use.
    void setBlocking(bool on) { m_blocking = on; }
    void setKeepAlive(bool on) { m_keepAlive = on; }

    // Listening (element 0).
    void setLocalAddress(const QString& address) { m_localAddress = address; }
    void setLocalPort(int port) { m_localPort = port; }
    int localPort() const { return m_localPort; }
    int listen();
    bool isListening() const { return m_listening; }

    // Takes a pending connection reported by acceptRequest of a listener.
    int accept(qintptr pending);
    // The peer address of a pending connection (dotted decimal), before any element takes it.
    static QString pendingPeerAddress(qintptr pending);

    // Client connections.
    void setRemoteHost(const QString& host) { m_remoteHost = host; }
    void setRemotePort(const QString& service) { m_remotePort = service; }
    int connectToHost();

    bool isConnected() const { return m_connected; }
    QString peerAddress() const { return m_peerAddress; }
    qintptr handle() const { return m_handle; }
    int lastError() const { return m_lastError; }

    qint64 read(char* buffer, qint64 maximum);
    QByteArray readAvailable();
    // Returns how many bytes the socket took, or -1 (would-block arms readyToWrite).
    // With `more`, the system may hold the last segment back until the next
    // write or the close, which then leave together.
    qint64 write(const char* data, qint64 length, bool more = false);
    qint64 write(const QByteArray& data) { return write(data.constData(), data.size()); }
    // Closes the connection or stops listening; 0 on success.
    int disconnect();
    // Ends the sending side of a connection (what was written still goes out,
    // then the end of the data); reading goes on. 0 on success.
    int shutdownWrite();
    // Closes at once the connections that the running pass of events has ended
    // (they are closed together when it ends): for work that may take long.
    static void closeEndedConnections() { SocketPoller::instance().closePending(); }

    // The trace is shared by every element of an array.
    void setTrace(std::shared_ptr<SocketTrace> trace) { m_trace = std::move(trace); }
    SocketTrace& trace() const { return *m_trace; }
    const std::shared_ptr<SocketTrace>& sharedTrace() const { return m_trace; }

signals:
    void acceptRequest(int index, qintptr pending);
    void connected(int index);
    void readable(int index);
    void readyToWrite(int index);
    void closedByPeer(int index);
    void connectFailed(int index, int error);
    // The listener ran short of descriptors and waits for some to be free
    // (once per shortage, with the system's error number), and accepts again.
    void acceptsPaused(int index, int systemError);
    void acceptsResumed(int index);

private:
    // The events whose handlers are held while they run.
    enum Event : quint8
    {
        Connected = 1,
        Readable = 2,
        ReadyToWrite = 4,
        ClosedByPeer = 8
    };

    void attach(int descriptor);
    void watchWritable();
    void closeDescriptor();
    void onReadActivity();
    void onWriteActivity();
    void finishConnect();
    int fail(int error, const QString& call);
    void traceCall(const QString& text) const;
    static QString addressText(const sockaddr_in& address);
    static QString peerOf(int descriptor);

    // The server's sockets (socket_component_server.cpp).
    void pollEvents(quint32 events, bool roomToWriteOnly) override;
    void acceptPending();
    void takePending(int pending, const QString& peer);
    void beginConnection();
    void readArrived();
    void peerClosed(int systemError);
    void roomArrived();
    void deliver(Event event);
    void updateWatch();
    void stopWatching();
    void pauseAccepting(int systemError);
    void resumeAcceptingWhenFree();
    bool leavesReserve(int descriptor) const;
    qint64 takeReadAhead(char* buffer, qint64 maximum);

    int m_index;
    int m_descriptor = -1;
    qintptr m_handle = 0;
    bool m_blocking = false;
    bool m_keepAlive = false;
    bool m_listening = false;
    bool m_connected = false;
    bool m_connecting = false;
    int m_lastError = 0;
    QString m_localAddress;
    int m_localPort = 0;
    QString m_remoteHost;
    QString m_remotePort;
    QString m_peerAddress;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    std::shared_ptr<SocketTrace> m_trace;

    // In the epoll set: the key of the registration (0 while not registered),
    // the events it waits for, and what the element wants of it.
    bool m_polled = false;
    quint64 m_pollKey = 0;
    quint32 m_pollEvents = 0;
    bool m_wantsInput = false;
    bool m_writeArmed = false;
    // Changes with every descriptor the element takes, so a handler that
    // returns after its connection ended touches nothing of the next one.
    quint32 m_connection = 0;
    quint8 m_running = 0;
    quint8 m_held = 0;
    // Bytes read ahead when the element tried its connection at once.
    std::unique_ptr<char[]> m_readAhead;
    qint64 m_readAheadStart = 0;
    qint64 m_readAheadEnd = 0;
    // The listener's rest when descriptors run short.
    QTimer* m_acceptPause = nullptr;
    bool m_descriptorsShort = false;
    bool m_acceptsPaused = false;
    int m_descriptorLimit = 0;
};
