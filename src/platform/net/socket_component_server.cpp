// The server's sockets: a listener and the connections it accepts, in the one
// epoll set of SocketPoller.
#include "platform/net/socket_component.h"

#include "platform/net/socket_errors.h"

#include <QPointer>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int acceptsPerPass = 32;
constexpr qint64 readAheadSize = 2048;
// Descriptors kept free for the files that answers and page builders open.
constexpr int reservedDescriptors = 8;
constexpr int acceptPauseMs = 100;

// The connection a listener reports while its acceptRequest handler runs.
struct PendingConnection
{
    int descriptor = -1;
    QString peer;
    SocketComponent* taker = nullptr;
};
PendingConnection* reported = nullptr;

bool isDescriptorShortage(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

int descriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<int>::max();
    return int(qMin<rlim_t>(limit.rlim_cur, rlim_t(std::numeric_limits<int>::max())));
}

// Whether the reserve and one descriptor more are free, tried by taking them.
bool reserveIsFree(int descriptor)
{
    int taken[reservedDescriptors + 1];
    int count = 0;
    while (count <= reservedDescriptors && (taken[count] = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0)) >= 0)
        ++count;
    for (int i = 0; i < count; ++i)
        ::close(taken[i]);
    return count > reservedDescriptors;
}

} // namespace

int SocketComponent::listen()
{
    closeDescriptor();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(m_localPort));
    if (inet_pton(AF_INET, m_localAddress.toLatin1().constData(), &address.sin_addr) != 1)
        return fail(SocketErrors::addressNotAvailable, QStringLiteral("listen"));

    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return fail(SocketErrors::fromErrno(errno), QStringLiteral("socket"));
    const int yes = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(descriptor, SOMAXCONN) != 0) {
        const int error = SocketErrors::fromErrno(errno);
        ::close(descriptor);
        return fail(error, QStringLiteral("listen"));
    }
    m_descriptor = descriptor;
    m_handle = descriptor;
    m_listening = true;
    m_polled = true;
    m_wantsInput = true;
    m_descriptorLimit = descriptorLimit();
    updateWatch();
    if (m_pollKey == 0) {
        const int error = SocketErrors::fromErrno(errno);
        closeDescriptor();
        return fail(error, QStringLiteral("listen"));
    }
    m_lastError = 0;
    traceCall(QStringLiteral("listen on ") + m_localAddress + QLatin1Char(':') + QString::number(m_localPort));
    return 0;
}

void SocketComponent::pollEvents(quint32 events, bool roomToWriteOnly)
{
    if (m_listening) {
        if (!roomToWriteOnly && (events & EPOLLIN))
            acceptPending();
        return;
    }
    const quint32 connection = m_connection;
    if (m_writeArmed && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP)))
        roomArrived();
    if (!roomToWriteOnly && m_connection == connection && m_wantsInput &&
        (events & (EPOLLIN | EPOLLRDHUP | EPOLLERR | EPOLLHUP)))
        readArrived();
}

// Takes what the backlog holds, a batch at a time, each connection started
// before the next is taken.
void SocketComponent::acceptPending()
{
    QPointer<SocketComponent> self(this);
    for (int taken = 0; taken < acceptsPerPass && self && m_listening && !m_acceptsPaused; ++taken) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int pending =
            ::accept4(m_descriptor, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (pending < 0) {
            // The connections this pass has ended give their descriptors back first.
            if (errno == EINTR || errno == ECONNABORTED ||
                (isDescriptorShortage(errno) && SocketPoller::instance().closePending()))
                continue;
            if (isDescriptorShortage(errno))
                pauseAccepting(errno);
            else if (errno != EAGAIN)
                fail(SocketErrors::fromErrno(errno), QStringLiteral("accept"));
            return;
        }
        const bool room =
            leavesReserve(pending) || (SocketPoller::instance().closePending() && reserveIsFree(m_descriptor));
        takePending(pending, addressText(peer));
        if (!room && self && m_listening)
            pauseAccepting(EMFILE);
    }
}

// Reports a connection; one that no element took is refused.
void SocketComponent::takePending(int pending, const QString& peer)
{
    if (m_trace->wants(SocketTrace::Call))
        traceCall(QStringLiteral("connection pending, handle ") + QString::number(pending));
    PendingConnection connection{pending, peer, nullptr};
    PendingConnection* outer = reported;
    reported = &connection;
    {
        SocketPoller::HandlerScope scope;
        emit acceptRequest(m_index, pending);
    }
    reported = outer;
    if (!connection.taker) {
        ::close(pending);
        return;
    }
    connection.taker->beginConnection();
}

QString SocketComponent::pendingPeerAddress(qintptr pending)
{
    return reported && reported->descriptor == int(pending) ? reported->peer : peerOf(int(pending));
}

int SocketComponent::accept(qintptr pending)
{
    closeDescriptor();
    const int descriptor = int(pending);
    const bool fromListener = reported && reported->descriptor == descriptor;
    if (m_keepAlive) {
        const int yes = 1;
        setsockopt(descriptor, SOL_SOCKET, SO_KEEPALIVE, &yes, sizeof yes);
    }
    m_peerAddress = pendingPeerAddress(pending);
    m_descriptor = descriptor;
    m_handle = descriptor;
    m_connected = true;
    m_polled = true;
    m_lastError = 0;
    if (m_trace->wants(SocketTrace::Call))
        traceCall(QStringLiteral("accept from ") + m_peerAddress + QStringLiteral(", handle ") +
                  QString::number(pending));
    if (fromListener) {
        reported->taker = this;
        return 0;
    }
    // Taken outside a listener's report: started on the next pass.
    const quint32 connection = m_connection;
    QTimer::singleShot(0, this, [this, connection] {
        if (m_connection == connection && m_connected)
            beginConnection();
    });
    return 0;
}

// The connected event, then the request read at once when it is already there.
void SocketComponent::beginConnection()
{
    const quint32 connection = m_connection;
    deliver(Connected);
    if (m_connection == connection && m_connected)
        readArrived();
}

void SocketComponent::readArrived()
{
    if (m_running & (Readable | ClosedByPeer)) {
        // Held while its handler runs: the set stops reporting it until then.
        m_held |= Readable;
        m_wantsInput = false;
        updateWatch();
        return;
    }
    if (m_readAheadStart == m_readAheadEnd) {
        if (!m_readAhead)
            m_readAhead.reset(new char[readAheadSize]);
        const ssize_t count = ::recv(m_descriptor, m_readAhead.get(), size_t(readAheadSize), 0);
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            m_wantsInput = true;
            updateWatch();
            return;
        }
        if (count <= 0) {
            peerClosed(count < 0 ? errno : 0);
            return;
        }
        m_readAheadStart = 0;
        m_readAheadEnd = count;
    }
    const quint32 connection = m_connection;
    deliver(Readable);
    if (m_connection != connection || !m_connected)
        return;
    if (m_readAheadStart < m_readAheadEnd) {
        // The handler left some of it: told again on the next pass.
        QTimer::singleShot(0, this, [this, connection] {
            if (m_connection == connection && m_connected)
                readArrived();
        });
        return;
    }
    m_wantsInput = true;
    updateWatch();
}

// The peer closed or reset the connection: reported once, then no longer watched.
void SocketComponent::peerClosed(int systemError)
{
    if (systemError != 0)
        fail(SocketErrors::fromErrno(systemError), QStringLiteral("recv"));
    traceCall(QStringLiteral("closed by peer"));
    m_wantsInput = false;
    updateWatch();
    deliver(ClosedByPeer);
}

// Armed once per refused write: the handler writes again and re-arms it.
void SocketComponent::roomArrived()
{
    m_writeArmed = false;
    updateWatch();
    if (m_running & ReadyToWrite) {
        m_held |= ReadyToWrite;
        return;
    }
    traceCall(QStringLiteral("ready to write"));
    deliver(ReadyToWrite);
}

void SocketComponent::deliver(Event event)
{
    const quint32 connection = m_connection;
    QPointer<SocketComponent> self(this);
    m_running |= event;
    {
        SocketPoller::HandlerScope scope;
        switch (event) {
        case Connected:
            emit connected(m_index);
            break;
        case Readable:
            emit readable(m_index);
            break;
        case ReadyToWrite:
            emit readyToWrite(m_index);
            break;
        case ClosedByPeer:
            emit closedByPeer(m_index);
            break;
        }
    }
    if (!self || m_connection != connection)
        return;
    m_running &= quint8(~event);
    // Input of either kind is held as Readable.
    const quint8 heldAs = event == ClosedByPeer ? quint8(Readable) : quint8(event);
    if (!(m_held & heldAs))
        return;
    // What was held is level-triggered: the set reports it again now.
    m_held &= quint8(~heldAs);
    if (event == ReadyToWrite)
        m_writeArmed = true;
    else
        m_wantsInput = true;
    updateWatch();
}

// Registers, changes or removes the element's entry so that the set waits
// for exactly what the element wants now.
void SocketComponent::updateWatch()
{
    quint32 wanted = 0;
    if (m_wantsInput)
        wanted |= m_listening ? quint32(EPOLLIN) : quint32(EPOLLIN | EPOLLRDHUP);
    if (m_writeArmed)
        wanted |= EPOLLOUT;
    if (wanted == m_pollEvents && (wanted == 0 || m_pollKey != 0))
        return;
    SocketPoller& poller = SocketPoller::instance();
    if (wanted == 0) {
        poller.remove(m_descriptor, m_pollKey);
        m_pollKey = 0;
    } else if (m_pollKey == 0) {
        m_pollKey = poller.add(m_descriptor, this, wanted);
    } else if (!poller.modify(m_descriptor, m_pollKey, wanted)) {
        return;
    }
    m_pollEvents = m_pollKey != 0 ? wanted : 0;
}

// The descriptor is about to be closed, which takes it out of the set.
void SocketComponent::stopWatching()
{
    if (m_pollKey != 0)
        SocketPoller::instance().forget(m_pollKey);
    if (m_acceptPause)
        m_acceptPause->stop();
    m_pollKey = 0;
    m_pollEvents = 0;
    m_polled = m_wantsInput = m_writeArmed = m_acceptsPaused = false;
    m_running = m_held = 0;
    m_readAheadStart = m_readAheadEnd = 0;
    ++m_connection;
}

qint64 SocketComponent::takeReadAhead(char* buffer, qint64 maximum)
{
    const qint64 count = qMin(maximum, m_readAheadEnd - m_readAheadStart);
    if (count <= 0)
        return 0;
    std::memcpy(buffer, m_readAhead.get() + m_readAheadStart, size_t(count));
    m_readAheadStart += count;
    return count;
}

// Whether a connection on that descriptor leaves the reserve free for the
// files of the answers. Descriptors are handed out lowest first, so every one
// below it is in use.
bool SocketComponent::leavesReserve(int descriptor) const
{
    return descriptor + 1 + reservedDescriptors <= m_descriptorLimit;
}

// A level-triggered listener that cannot take its connection would be woken
// again at once: it rests, and the connections wait in the backlog.
void SocketComponent::pauseAccepting(int systemError)
{
    m_acceptsPaused = true;
    m_wantsInput = false;
    updateWatch();
    if (!m_acceptPause) {
        m_acceptPause = new QTimer(this);
        m_acceptPause->setSingleShot(true);
        m_acceptPause->setInterval(acceptPauseMs);
        connect(m_acceptPause, &QTimer::timeout, this, &SocketComponent::resumeAcceptingWhenFree);
    }
    m_acceptPause->start();
    if (m_descriptorsShort)
        return;
    m_descriptorsShort = true;
    fail(SocketErrors::fromErrno(systemError), QStringLiteral("accept"));
    emit acceptsPaused(m_index, systemError);
}

void SocketComponent::resumeAcceptingWhenFree()
{
    if (!m_listening)
        return;
    m_descriptorLimit = descriptorLimit();
    if (!reserveIsFree(m_descriptor)) {
        m_acceptPause->start();
        return;
    }
    m_descriptorsShort = false;
    m_acceptsPaused = false;
    m_wantsInput = true;
    updateWatch();
    emit acceptsResumed(m_index);
}
