// The parts of a socket element that every element shares, and the client
// socket, which its own notifiers watch.
#include "platform/net/socket_component.h"

#include "platform/net/socket_errors.h"

#include <QPointer>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Dotted decimal, formed without the C library's formatted printing (one a connection).
QString SocketComponent::addressText(const sockaddr_in& address)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address.sin_addr.s_addr);
    char text[INET_ADDRSTRLEN];
    int length = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            text[length++] = '.';
        const unsigned value = bytes[i];
        if (value >= 100)
            text[length++] = char('0' + value / 100);
        if (value >= 10)
            text[length++] = char('0' + value / 10 % 10);
        text[length++] = char('0' + value % 10);
    }
    return QString::fromLatin1(text, length);
}

QString SocketComponent::peerOf(int descriptor)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    return getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) == 0 ? addressText(peer) : QString();
}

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
    connect(m_readNotifier, &QSocketNotifier::activated, this, &SocketComponent::onReadActivity);
}

// Made when a write is first refused or a connect waits: most connections never need it.
void SocketComponent::watchWritable()
{
    if (m_polled) {
        m_writeArmed = true;
        updateWatch();
        return;
    }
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
    const bool connection = m_polled && !m_listening;
    stopWatching();
    if (m_descriptor >= 0 && connection)
        SocketPoller::instance().closeConnection(m_descriptor);
    else if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    m_listening = m_connected = m_connecting = false;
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
    qint64 count = takeReadAhead(buffer, maximum);
    if (count == 0)
        count = ::recv(m_descriptor, buffer, size_t(maximum), 0);
    if (count < 0)
        return fail(SocketErrors::fromErrno(errno), QStringLiteral("read")), -1;
    if (m_trace->wants(SocketTrace::Call))
        traceCall(QStringLiteral("read ") + QString::number(count) + QStringLiteral(" bytes"));
    return count;
}

QByteArray SocketComponent::readAvailable()
{
    QByteArray data;
    char buffer[16384];
    const qint64 ahead = takeReadAhead(buffer, sizeof buffer);
    data.append(buffer, int(ahead));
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

qint64 SocketComponent::write(const char* data, qint64 length, bool more)
{
    if (m_descriptor < 0 || !m_connected)
        return fail(SocketErrors::notConnected, QStringLiteral("write")), -1;
    const ssize_t count = ::send(m_descriptor, data, size_t(length), MSG_NOSIGNAL | (more ? MSG_MORE : 0));
    if (count < 0) {
        const int error = SocketErrors::fromErrno(errno);
        if (error == SocketErrors::wouldBlock)
            watchWritable();
        fail(error, QStringLiteral("write"));
        return -1;
    }
    if (m_trace->wants(SocketTrace::Call))
        traceCall(QStringLiteral("write ") + QString::number(count) + QStringLiteral(" bytes"));
    return count;
}

int SocketComponent::shutdownWrite()
{
    if (m_descriptor < 0 || !m_connected)
        return fail(SocketErrors::notConnected, QStringLiteral("shutdown"));
    if (::shutdown(m_descriptor, SHUT_WR) != 0)
        return fail(SocketErrors::fromErrno(errno), QStringLiteral("shutdown"));
    if (m_trace->wants(SocketTrace::Call))
        traceCall(QStringLiteral("shutdown sending"));
    return 0;
}

int SocketComponent::disconnect()
{
    if (m_descriptor < 0)
        return fail(SocketErrors::notConnected, QStringLiteral("disconnect"));
    if (m_trace->wants(SocketTrace::Call))
        traceCall(QStringLiteral("close handle ") + QString::number(m_handle));
    closeDescriptor();
    return 0;
}
