// Taking, counting, watching and dropping phone connections on the server socket array.
#include "server/phone_connections.h"

#include "base/clock.h"
#include "base/event_log.h"
#include "base/plain_text.h"
#include "platform/net/socket_component.h"
#include "platform/system/error_text.h"
#include "platform/system/file_contents.h"
#include "platform/system/file_table.h"
#include "server/file_sender.h"
#include "server/refused_requests.h"
#include "server/request_reader.h"
#include "server/server_controls.h"

#include <QFile>
#include <QStringBuilder>
#include <QTimer>

#include <limits>
#include <unistd.h>

PhoneConnections::PhoneConnections(EventLog& log, ServerControlsModel& controls, RequestReader& reader,
                                   FileSender& sender, QObject* parent)
    : QObject(parent), m_log(log), m_controls(controls), m_reader(reader), m_sender(sender)
{
    createClientTable();
}

PhoneConnections::~PhoneConnections() = default;

void PhoneConnections::createClientTable()
{
    sockServer.clear();
    m_slots.assign(1, ClientSlot());
    m_lastSocketIndex = 0;
    m_freeFrom = 1;
    m_incomplete.clear();
    sockServer.push_back(createElement(0));
}

void PhoneConnections::resetCounters(qint16 maxClients)
{
    m_maxClients = maxClients;
    m_lastSocketIndex = 0;
    m_activeClients = 0;
}

bool PhoneConnections::isListening() const
{
    return !sockServer.empty() && listener().isListening();
}

QString PhoneConnections::traceFile() const
{
    return sockServer.empty() ? QString() : listener().trace().file();
}

SocketComponent* PhoneConnections::createElement(int index)
{
    auto* element = new SocketComponent(index, this);
    element->setBlocking(false);
    element->setKeepAlive(false);
    if (index > 0)
        element->setTrace(listener().sharedTrace());
    connect(element, &SocketComponent::acceptRequest, this, &PhoneConnections::onAcceptRequest);
    connect(element, &SocketComponent::connected, this, &PhoneConnections::onConnected);
    connect(element, &SocketComponent::closedByPeer, this, &PhoneConnections::onClosedByPeer);
    connect(element, &SocketComponent::readable, this, &PhoneConnections::onReadable);
    connect(element, &SocketComponent::readyToWrite, this, &PhoneConnections::onReadyToWrite);
    connect(element, &SocketComponent::acceptsPaused, this, &PhoneConnections::onAcceptsPaused);
    connect(element, &SocketComponent::acceptsResumed, this, &PhoneConnections::onAcceptsResumed);
    return element;
}

// A peer that the allowed list leaves out is refused here, before it takes
// an element, and logged once per address and hour.
void PhoneConnections::onAcceptRequest(int, qintptr pending)
{
    if (!m_allowedPeers.allowsEveryone()) {
        const QString peer = SocketComponent::pendingPeerAddress(pending);
        if (!m_allowedPeers.allows(peer)) {
            if (m_allowedPeers.reportRefusal(peer, appClock().nowMSecsSinceEpoch()))
                m_log.LogEvent(QStringLiteral("Connection from ") + peer +
                               QStringLiteral(" refused: not in Allowed_Peers"));
            return;
        }
    }
    takeConnection(pending);
}

// The lowest element that is not connected; every element below m_freeFrom is,
// so the search does not walk past the phones that are held open.
int PhoneConnections::takeConnection(qintptr pending)
{
    int index = qMax(1, m_freeFrom);
    while (index <= m_lastSocketIndex && sockServer[size_t(index)]->isConnected())
        ++index;
    m_freeFrom = index + 1;
    if (index > m_lastSocketIndex) {
        // The index is a 16-bit number: a connection beyond it finds no element and is refused.
        if (index > std::numeric_limits<qint16>::max())
            return 0;
        m_lastSocketIndex = qint16(index);
        m_slots.resize(size_t(index) + 1);
        sockServer.push_back(createElement(index));
    }
    sockServer[size_t(index)]->accept(pending);
    ResetClientSlot(m_slots, index);
    // A phone that names no Accept list is never judged by the previous phone's.
    slot(index).AcceptTypes.clear();
    slot(index).Serial = ++m_nextSerial;
    waitForPhone(index);
    return index;
}

void PhoneConnections::onAcceptsPaused(int, int systemError)
{
    m_log.LogEvent(errorText(systemError) + QStringLiteral(": new connections wait until descriptors are free"));
}

void PhoneConnections::onAcceptsResumed(int)
{
    m_log.LogEvent(QStringLiteral("Descriptors are free again: new connections are accepted"));
}

// A new connection is held apart from the phones until its request is
// complete; the oldest incomplete ones make room for it.
void PhoneConnections::onConnected(int index)
{
    const QString peer = socket(index).peerAddress();
    const IncompleteRequests::Oldest oldest = m_incomplete.add(index, peer);
    if (oldest.ofPeer != 0)
        DropClient(oldest.ofPeer, QStringLiteral("Too many incomplete requests from ") + peer);
    if (oldest.ofAll != 0)
        DropClient(oldest.ofAll, QStringLiteral("Too many incomplete requests"));
}

void PhoneConnections::onReadable(int index)
{
    m_reader.readArrived(index);
}

void PhoneConnections::onReadyToWrite(int index)
{
    m_sender.roomToWrite(index);
}

bool PhoneConnections::countPhone(int index)
{
    m_incomplete.remove(index);
    SocketComponent& element = socket(index);
    if (m_activeClients >= m_maxClients) {
        m_log.LogEvent(QStringLiteral("Maximum number of clients exceeded, dropping #") + QString::number(index));
        element.disconnect();
        elementFreed(index);
        return false;
    }
    ++m_activeClients;
    slot(index).Counted = true;
    m_log.LogEvent(element.peerAddress() % QLatin1String(" Connected on Index ") % PlainText::Decimal(index).latin1() %
                   QLatin1String(", Active Clients: ") % PlainText::Decimal(m_activeClients).latin1());
    m_controls.RefreshServerControls();
    return true;
}

void PhoneConnections::onClosedByPeer(int index)
{
    const ClientSlot& closed = slot(index);
    DropClient(index, closed.Draining ? refusalReason(closed.Reader.request()) : QStringLiteral("Disconnect Event"));
    m_controls.RefreshServerControls();
}

void PhoneConnections::elementFreed(int index)
{
    m_freeFrom = qMin(m_freeFrom, index);
}

bool PhoneConnections::servesConnection(int index, quint32 serial) const
{
    return index >= 1 && size_t(index) < m_slots.size() && m_slots[size_t(index)].Serial == serial;
}

void PhoneConnections::DropClient(int index, const QString& reason, int errorNumber)
{
    SocketComponent& element = socket(index);
    const bool connected = element.isConnected();
    const QString message = (connected ? QLatin1String("Socket ") : QLatin1String("******************* Socket ")) %
                            PlainText::Decimal(index).latin1() % QLatin1String(" (handle = ") %
                            PlainText::Decimal(element.handle()).latin1() %
                            (connected ? QLatin1String(") disconnected") : QLatin1String(") previously disconnected")) %
                            (reason.isEmpty() ? QLatin1String() : QLatin1String(": ")) % reason;
    ClientSlot& dropped = slot(index);
    if (connected) {
        element.disconnect();
        elementFreed(index);
        if (dropped.Counted)
            --m_activeClients;
    }
    m_incomplete.remove(index);
    if (errorNumber != 0)
        m_log.LogSocketError(message, errorNumber, element.peerAddress(), dropped.Position);
    else
        m_log.LogEvent(message);
    if (dropped.FileNumber != 0)
        FileTable::close(dropped.FileNumber);
    discardPageFile(index);
    ResetClientSlot(m_slots, index);
    if (m_activeClients < 0)
        m_log.LogEvent(QStringLiteral("***************** Active Clients < 0 **************"));
}

void PhoneConnections::dropConnected(const QString& reason)
{
    for (int index = 1; index <= m_lastSocketIndex; ++index) {
        if (socket(index).isConnected())
            DropClient(index, reason, 0);
    }
}

void PhoneConnections::holdOpenFile(int index, qint16 fileNumber)
{
    if (index >= 0 && size_t(index) < m_slots.size())
        slot(index).FileNumber = fileNumber;
}

void PhoneConnections::releaseOpenFile(int index)
{
    holdOpenFile(index, 0);
}

void PhoneConnections::discardPageFile(int index)
{
    ClientSlot& request = slot(index);
    if (request.PageFile.isEmpty())
        return;
    ::unlink(QFile::encodeName(request.PageFile).constData());
    FileContents::shared().forget(request.PageFile);
    request.PageFile.clear();
}

// The connection now waits for its phone; the idle watch bounds that wait.
void PhoneConnections::waitForPhone(int index)
{
    slot(index).WaitingSince = appClock().nowMSecsSinceEpoch();
    if (!m_idleTimer) {
        m_idleTimer = new QTimer(this);
        m_idleTimer->setInterval(1000);
        connect(m_idleTimer, &QTimer::timeout, this, &PhoneConnections::dropIdleClients);
    }
    if (m_watchedClock != &appClock()) {
        if (m_watchedClock)
            disconnect(m_watchedClock, &Clock::moved, this, &PhoneConnections::dropIdleClients);
        m_watchedClock = &appClock();
        connect(m_watchedClock, &Clock::moved, this, &PhoneConnections::dropIdleClients);
    }
    if (!m_idleTimer->isActive())
        m_idleTimer->start();
}

// The answer waits for room to write: the idle bound restarts, the bound
// on the whole answer counts from its first wait.
void PhoneConnections::waitForAnswerRoom(int index, qint64 answerSize)
{
    waitForPhone(index);
    ClientSlot& waiting = slot(index);
    if (waiting.AnswerSince)
        return;
    waiting.AnswerSince = waiting.WaitingSince;
    waiting.AnswerSeconds = idleSeconds + answerSize / answerBytesPerSecond;
}

// Why a waiting connection is to be dropped now; empty while it may wait on.
QString PhoneConnections::idleReason(const ClientSlot& watched, qint64 now) const
{
    if (watched.Draining)
        return now - *watched.WaitingSince >= drainSeconds * 1000 ? refusalReason(watched.Reader.request()) : QString();
    if (watched.AnswerSince && (now - *watched.AnswerSince) / 1000 >= watched.AnswerSeconds)
        return QStringLiteral("The phone did not take the answer within ") + QString::number(watched.AnswerSeconds) +
               QStringLiteral(" seconds");
    if (now - *watched.WaitingSince < idleSeconds * 1000)
        return QString();
    return watched.Dispatched ? QStringLiteral("The phone took no data for 60 seconds")
                              : QStringLiteral("No complete request within 60 seconds");
}

// Drops every connection that waited for its phone beyond its bound.
void PhoneConnections::dropIdleClients()
{
    const qint64 now = appClock().nowMSecsSinceEpoch();
    bool waiting = false;
    bool dropped = false;
    for (int index = 1; index <= m_lastSocketIndex; ++index) {
        const ClientSlot& watched = m_slots[size_t(index)];
        if (!socket(index).isConnected() || !watched.WaitingSince)
            continue;
        const QString reason = idleReason(watched, now);
        if (reason.isEmpty()) {
            waiting = true;
            continue;
        }
        DropClient(index, reason);
        dropped = true;
    }
    if (!waiting)
        m_idleTimer->stop();
    if (dropped)
        m_controls.RefreshServerControls();
}
