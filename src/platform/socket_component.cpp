#include "platform/socket_component.h"

#include "platform/socket_errors.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <limits>

namespace {

// The descriptor that an element took last, so a listener knows whether the
// connection it reported found a taker.
int lastTakenDescriptor = -1;

// Descriptors kept free for the files that answers and page builders open.
constexpr int reservedDescriptors = 8;
constexpr int acceptPauseMs = 100;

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

QString peerOf(int descriptor)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace

SocketComponent::SocketComponent(int index, QObject* parent)
    : QObject(parent), m_index(index), m_trace(std::make_shared<SocketTrace>())
{
}

SocketComponent::~SocketComponent()
{
    closeDescriptor();
}

int SocketComponent::fail(int error, const QString& call)
{
    m_lastError = error;
    if (m_trace)
        m_trace->record(error == SocketErrors::wouldBlock ? SocketTrace::Warning : SocketTrace::Error, m_index,
                        call + QStringLiteral(" failed: error ") + QString::number(error));
    return error;
}

void SocketComponent::traceCall(const QString& text) const
{
    m_trace->record(SocketTrace::Call, m_index, text);
}

void SocketComponent::attach(int descriptor)
{
    m_descriptor = descriptor;
    m_handle = descriptor;
    m_readNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, [this] {
        if (m_listening)
            onListenerActivity();
        else
            onReadActivity();
    });
}

// Made when a write is first refused or a connect waits: most connections never need it.
void SocketComponent::watchWritable()
{
    if (m_writeNotifier) {
        m_writeNotifier->setEnabled(true);
        return;
    }
    m_writeNotifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Write, this);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SocketComponent::onWriteActivity);
}

void SocketComponent::closeDescriptor()
{
    for (QSocketNotifier** notifier : {&m_readNotifier, &m_writeNotifier}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->deleteLater();
            *notifier = nullptr;
        }
    }
    if (m_connectTimer)
        m_connectTimer->stop();
    if (m_acceptPause)
        m_acceptPause->stop();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    m_listening = m_connected = m_connecting = false;
}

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
    m_listening = true;
    m_descriptorLimit = descriptorLimit();
    attach(descriptor);
    m_lastError = 0;
    traceCall(QStringLiteral("listen on ") + m_localAddress + QLatin1Char(':') + QString::number(m_localPort));
    return 0;
}

void SocketComponent::onListenerActivity()
{
    QSocketNotifier* notifier = m_readNotifier;
    notifier->setEnabled(false);
    const int pending = ::accept4(m_descriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (pending < 0) {
        if (isDescriptorShortage(errno)) {
            pauseAccepting(errno);
            return;
        }
        if (errno != EAGAIN && errno != EINTR)
            fail(SocketErrors::fromErrno(errno), QStringLiteral("accept"));
        notifier->setEnabled(true);
        return;
    }
    traceCall(QStringLiteral("connection pending, handle ") + QString::number(pending));
    lastTakenDescriptor = -1;
    QPointer<SocketComponent> self(this);
    const bool room = leavesReserve(pending);
    emit acceptRequest(m_index, pending);
    // A pending connection that no element took is refused.
    if (lastTakenDescriptor != pending)
        ::close(pending);
    if (!self || m_readNotifier != notifier)
        return;
    if (!room)
        pauseAccepting(EMFILE);
    else
        notifier->setEnabled(true);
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
    m_readNotifier->setEnabled(false);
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
    if (!m_listening || !m_readNotifier)
        return;
    m_descriptorLimit = descriptorLimit();
    if (!reserveIsFree(m_descriptor)) {
        m_acceptPause->start();
        return;
    }
    m_descriptorsShort = false;
    m_readNotifier->setEnabled(true);
    emit acceptsResumed(m_index);
}

int SocketComponent::accept(qintptr pending)
{
    lastTakenDescriptor = int(pending);
    closeDescriptor();
    const int descriptor = int(pending);
    if (m_keepAlive) {
        const int yes = 1;
        setsockopt(descriptor, SOL_SOCKET, SO_KEEPALIVE, &yes, sizeof yes);
    }
    m_peerAddress = peerOf(descriptor);
    m_connected = true;
    attach(descriptor);
    m_lastError = 0;
    traceCall(QStringLiteral("accept from ") + m_peerAddress + QStringLiteral(", handle ") + QString::number(pending));
    QPointer<SocketComponent> self(this);
    QTimer::singleShot(0, this, [this, self, descriptor] {
        if (self && m_connected && m_descriptor == descriptor)
            emit connected(m_index);
    });
    return 0;
}

int SocketComponent::connectToHost()
{
    closeDescriptor();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    if (getaddrinfo(m_remoteHost.toUtf8().constData(), m_remotePort.toUtf8().constData(), &hints, &answer) != 0 ||
        !answer)
        return fail(SocketErrors::hostNotFound, QStringLiteral("connect"));
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        freeaddrinfo(answer);
        return fail(SocketErrors::fromErrno(errno), QStringLiteral("socket"));
    }
    const int result = ::connect(descriptor, answer->ai_addr, answer->ai_addrlen);
    const int error = result == 0 ? 0 : errno;
    freeaddrinfo(answer);
    if (result != 0 && error != EINPROGRESS) {
        ::close(descriptor);
        return fail(SocketErrors::fromErrno(error), QStringLiteral("connect"));
    }
    attach(descriptor);
    m_readNotifier->setEnabled(false);
    m_connecting = true;
    watchWritable();
    if (m_timeout > 0) {
        if (!m_connectTimer) {
            m_connectTimer = new QTimer(this);
            m_connectTimer->setSingleShot(true);
            connect(m_connectTimer, &QTimer::timeout, this, [this] {
                if (!m_connecting)
                    return;
                closeDescriptor();
                fail(SocketErrors::timedOut, QStringLiteral("connect"));
                emit connectTimedOut(m_index);
            });
        }
        m_connectTimer->start(m_timeout);
    }
    m_lastError = 0;
    traceCall(QStringLiteral("connect to ") + m_remoteHost + QLatin1Char(':') + m_remotePort);
    return 0;
}

void SocketComponent::finishConnect()
{
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &length);
    m_connecting = false;
    if (m_connectTimer)
        m_connectTimer->stop();
    if (error != 0) {
        closeDescriptor();
        const int number = fail(SocketErrors::fromErrno(error), QStringLiteral("connect"));
        emit connectFailed(m_index, number);
        return;
    }
    m_connected = true;
    m_peerAddress = peerOf(m_descriptor);
    m_writeNotifier->setEnabled(false);
    m_readNotifier->setEnabled(true);
    traceCall(QStringLiteral("connected to ") + m_peerAddress);
    emit connected(m_index);
}

void SocketComponent::onWriteActivity()
{
    if (m_connecting) {
        finishConnect();
        return;
    }
    // Armed once per refused write: the handler writes again and re-arms it.
    m_writeNotifier->setEnabled(false);
    traceCall(QStringLiteral("ready to write"));
    emit readyToWrite(m_index);
}

void SocketComponent::onReadActivity()
{
    QSocketNotifier* notifier = m_readNotifier;
    QPointer<SocketComponent> self(this);
    notifier->setEnabled(false);
    char probe;
    const ssize_t seen = ::recv(m_descriptor, &probe, 1, MSG_PEEK);
    if (seen < 0 && (errno == EAGAIN || errno == EINTR)) {
        notifier->setEnabled(true);
        return;
    }
    if (seen > 0) {
        emit readable(m_index);
        if (self && m_readNotifier == notifier)
            notifier->setEnabled(true);
        return;
    }
    if (seen < 0)
        fail(SocketErrors::fromErrno(errno), QStringLiteral("recv"));
    // The peer closed or reset the connection: reported once, the notifier stays held.
    traceCall(QStringLiteral("closed by peer"));
    emit closedByPeer(m_index);
}

qint64 SocketComponent::read(char* buffer, qint64 maximum)
{
    if (m_descriptor < 0)
        return fail(SocketErrors::notConnected, QStringLiteral("read")), -1;
    const ssize_t count = ::recv(m_descriptor, buffer, size_t(maximum), 0);
    if (count < 0)
        return fail(SocketErrors::fromErrno(errno), QStringLiteral("read")), -1;
    m_trace->record(SocketTrace::Call, m_index, QStringLiteral("read ") + QString::number(count) + " bytes");
    return count;
}

QByteArray SocketComponent::readAvailable()
{
    QByteArray data;
    char buffer[16384];
    for (;;) {
        const ssize_t count = m_descriptor < 0 ? -1 : ::recv(m_descriptor, buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        data.append(buffer, int(count));
        if (count < ssize_t(sizeof buffer))
            break;
    }
    return data;
}

qint64 SocketComponent::write(const char* data, qint64 length)
{
    if (m_descriptor < 0 || !m_connected)
        return fail(SocketErrors::notConnected, QStringLiteral("write")), -1;
    const ssize_t count = ::send(m_descriptor, data, size_t(length), MSG_NOSIGNAL);
    if (count < 0) {
        const int error = SocketErrors::fromErrno(errno);
        if (error == SocketErrors::wouldBlock)
            watchWritable();
        fail(error, QStringLiteral("write"));
        return -1;
    }
    m_trace->record(SocketTrace::Call, m_index, QStringLiteral("write ") + QString::number(count) + " bytes");
    return count;
}

int SocketComponent::disconnect()
{
    if (m_descriptor < 0)
        return fail(SocketErrors::notConnected, QStringLiteral("disconnect"));
    traceCall(QStringLiteral("close handle ") + QString::number(m_handle));
    closeDescriptor();
    return 0;
}
