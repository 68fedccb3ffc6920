// Taking, counting, watching and dropping phone connections on the server socket array.
#include "server/wap_server.h"

#include "base/plain_text.h"
#include "platform/net/socket_component.h"
#include "platform/system/error_text.h"
#include "platform/system/file_contents.h"
#include "platform/system/file_table.h"

#include <QFile>
#include <QStringBuilder>
#include <QTimer>

#include <limits>
#include <unistd.h>

// A peer that the allowed list leaves out is refused here, before it takes
// an element, and logged once per address and hour.
void WapServer::onAcceptRequest(int, qintptr pending)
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
int WapServer::takeConnection(qintptr pending)
{
    int index = qMax(1, m_freeFrom);
    while (index <= LastSocketIndex && sockServer[size_t(index)]->isConnected())
        ++index;
    m_freeFrom = index + 1;
    if (index > LastSocketIndex) {
        // The index is a 16-bit number: a connection beyond it finds no element and is refused.
        if (index > std::numeric_limits<qint16>::max())
            return 0;
        LastSocketIndex = qint16(index);
        ClientSlots.resize(size_t(index) + 1);
        sockServer.push_back(createElement(index));
    }
    sockServer[size_t(index)]->accept(pending);
    ResetClientSlot(ClientSlots, index);
    // A phone that names no Accept list is never judged by the previous phone's.
    ClientSlots[size_t(index)].AcceptTypes.clear();
    ClientSlots[size_t(index)].Serial = ++m_nextSerial;
    waitForPhone(index);
    return index;
}

void WapServer::onAcceptsPaused(int, int systemError)
{
    m_log.LogEvent(errorText(systemError) + QStringLiteral(": new connections wait until descriptors are free"));
}

void WapServer::onAcceptsResumed(int)
{
    m_log.LogEvent(QStringLiteral("Descriptors are free again: new connections are accepted"));
}

// A new connection is held apart from the phones until its request is
// complete; the oldest incomplete ones make room for it.
void WapServer::onConnected(int index)
{
    const QString peer = socket(index).peerAddress();
    const IncompleteRequests::Oldest oldest = m_incomplete.add(index, peer);
    if (oldest.ofPeer != 0)
        DropClient(oldest.ofPeer, QStringLiteral("Too many incomplete requests from ") + peer);
    if (oldest.ofAll != 0)
        DropClient(oldest.ofAll, QStringLiteral("Too many incomplete requests"));
}

// The connection's request is complete: from now on it counts against the
// limit of phones, or it is refused over the limit.
bool WapServer::countPhone(int index)
{
    m_incomplete.remove(index);
    SocketComponent& element = socket(index);
    if (ActiveClients >= MaxClients) {
        m_log.LogEvent(QStringLiteral("Maximum number of clients exceeded, dropping #") + QString::number(index));
        element.disconnect();
        elementFreed(index);
        return false;
    }
    ++ActiveClients;
    ClientSlots[size_t(index)].Counted = true;
    m_log.LogEvent(element.peerAddress() % QLatin1String(" Connected on Index ") % PlainText::Decimal(index).latin1() %
                   QLatin1String(", Active Clients: ") % PlainText::Decimal(ActiveClients).latin1());
    RefreshServerControls();
    return true;
}

void WapServer::onClosedByPeer(int index)
{
    const ClientSlot& slot = ClientSlots[size_t(index)];
    DropClient(index, slot.Draining ? refusalReason(slot.Reader.request()) : QStringLiteral("Disconnect Event"));
    RefreshServerControls();
}

void WapServer::elementFreed(int index)
{
    m_freeFrom = qMin(m_freeFrom, index);
}

bool WapServer::servesConnection(int index, quint32 serial) const
{
    return index >= 1 && size_t(index) < ClientSlots.size() && ClientSlots[size_t(index)].Serial == serial;
}

void WapServer::DropClient(int index, const QString& reason, int errorNumber)
{
    SocketComponent& element = *sockServer[size_t(index)];
    const bool connected = element.isConnected();
    const QString message = (connected ? QLatin1String("Socket ") : QLatin1String("******************* Socket ")) %
                            PlainText::Decimal(index).latin1() % QLatin1String(" (handle = ") %
                            PlainText::Decimal(element.handle()).latin1() %
                            (connected ? QLatin1String(") disconnected") : QLatin1String(") previously disconnected")) %
                            (reason.isEmpty() ? QLatin1String() : QLatin1String(": ")) % reason;
    ClientSlot& slot = ClientSlots[size_t(index)];
    if (connected) {
        element.disconnect();
        elementFreed(index);
        if (slot.Counted)
            --ActiveClients;
    }
    m_incomplete.remove(index);
    if (errorNumber != 0)
        m_log.LogSocketError(message, errorNumber, element.peerAddress(), slot.Position);
    else
        m_log.LogEvent(message);
    if (slot.FileNumber != 0)
        FileTable::close(slot.FileNumber);
    discardPageFile(index);
    ResetClientSlot(ClientSlots, index);
    if (ActiveClients < 0)
        m_log.LogEvent(QStringLiteral("***************** Active Clients < 0 **************"));
}

void WapServer::discardPageFile(int index)
{
    ClientSlot& slot = ClientSlots[size_t(index)];
    if (slot.PageFile.isEmpty())
        return;
    ::unlink(QFile::encodeName(slot.PageFile).constData());
    FileContents::shared().forget(slot.PageFile);
    slot.PageFile.clear();
}

// The connection now waits for its phone; the idle watch bounds that wait.
void WapServer::waitForPhone(int index)
{
    ClientSlots[size_t(index)].WaitingSince = appClock().nowMSecsSinceEpoch();
    if (!m_idleTimer) {
        m_idleTimer = new QTimer(this);
        m_idleTimer->setInterval(1000);
        connect(m_idleTimer, &QTimer::timeout, this, &WapServer::dropIdleClients);
    }
    if (m_watchedClock != &appClock()) {
        if (m_watchedClock)
            disconnect(m_watchedClock, &Clock::moved, this, &WapServer::dropIdleClients);
        m_watchedClock = &appClock();
        connect(m_watchedClock, &Clock::moved, this, &WapServer::dropIdleClients);
    }
    if (!m_idleTimer->isActive())
        m_idleTimer->start();
}

// The answer waits for room to write: the idle bound restarts, the bound
// on the whole answer counts from its first wait.
void WapServer::waitForAnswerRoom(int index, qint64 answerSize)
{
    waitForPhone(index);
    ClientSlot& slot = ClientSlots[size_t(index)];
    if (slot.AnswerSince)
        return;
    slot.AnswerSince = slot.WaitingSince;
    slot.AnswerSeconds = idleSeconds + answerSize / answerBytesPerSecond;
}

// Why a waiting connection is to be dropped now; empty while it may wait on.
QString WapServer::idleReason(const ClientSlot& slot, qint64 now) const
{
    if (slot.Draining)
        return now - *slot.WaitingSince >= drainSeconds * 1000 ? refusalReason(slot.Reader.request()) : QString();
    if (slot.AnswerSince && (now - *slot.AnswerSince) / 1000 >= slot.AnswerSeconds)
        return QStringLiteral("The phone did not take the answer within ") + QString::number(slot.AnswerSeconds) +
               QStringLiteral(" seconds");
    if (now - *slot.WaitingSince < idleSeconds * 1000)
        return QString();
    return slot.Dispatched ? QStringLiteral("The phone took no data for 60 seconds")
                           : QStringLiteral("No complete request within 60 seconds");
}

// Drops every connection that waited for its phone beyond its bound.
void WapServer::dropIdleClients()
{
    const qint64 now = appClock().nowMSecsSinceEpoch();
    bool waiting = false;
    bool dropped = false;
    for (int index = 1; index <= LastSocketIndex; ++index) {
        const ClientSlot& slot = ClientSlots[size_t(index)];
        if (!sockServer[size_t(index)]->isConnected() || !slot.WaitingSince)
            continue;
        const QString reason = idleReason(slot, now);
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
        RefreshServerControls();
}
