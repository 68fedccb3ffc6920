// How long a phone connection may wait for its phone: for its request, for
// room to write its answer, and while a refused request drains.
#include "server/phone_connections.h"

#include "base/clock.h"
#include "platform/net/socket_component.h"
#include "server/refused_requests.h"
#include "server/server_controls.h"

#include <QTimer>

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
