#include "base/pin_guard.h"

#include "base/clock.h"
#include "base/event_log.h"

#include <sodium.h>

namespace {

constexpr qint64 windowSeconds = qint64(PinGuard::lockMinutes) * 60;

bool samePin(const QString& expected, const QString& given)
{
    if (expected.isEmpty() || expected.size() != given.size())
        return false;
    // Compared in constant time, so the answer time tells nothing about the PIN.
    return sodium_memcmp(expected.constData(), given.constData(), size_t(expected.size()) * sizeof(QChar)) == 0;
}

} // namespace

bool PinGuard::check(const QString& expected, const QString& given, const QString& peer)
{
    const QDateTime now = appClock().now();
    forgetOldRecords(now);
    if (isLocked(peer))
        return false;
    if (samePin(expected, given))
        return true;
    countWrongPin(peer, now);
    return false;
}

bool PinGuard::isLocked(const QString& peer) const
{
    const auto record = m_peers.constFind(peer);
    return record != m_peers.constEnd() && record->lockedUntil.isValid() && appClock().now() < record->lockedUntil;
}

void PinGuard::countWrongPin(const QString& peer, const QDateTime& now)
{
    PeerRecord& record = m_peers[peer];
    record.wrongPins.push_back(now);
    if (int(record.wrongPins.size()) < lockThreshold)
        return;
    record.wrongPins.clear();
    record.lockedUntil = now.addSecs(windowSeconds);
    LogEvent(QString::number(lockThreshold) + QStringLiteral(" wrong PINs from ") + peer +
             QStringLiteral(": every PIN from this address is refused for ") + QString::number(lockMinutes) +
             QStringLiteral(" minutes"));
}

// Wrong PINs older than the window no longer count; a peer with none left
// and no lock in force is forgotten, so the table stays small.
void PinGuard::forgetOldRecords(const QDateTime& now)
{
    for (auto record = m_peers.begin(); record != m_peers.end();) {
        std::deque<QDateTime>& wrong = record->wrongPins;
        while (!wrong.empty() && wrong.front().secsTo(now) >= windowSeconds)
            wrong.pop_front();
        // A clock set back never lengthens a lock beyond its minutes.
        if (record->lockedUntil.isValid() && now.secsTo(record->lockedUntil) > windowSeconds)
            record->lockedUntil = now.addSecs(windowSeconds);
        const bool locked = record->lockedUntil.isValid() && now < record->lockedUntil;
        if (wrong.empty() && !locked)
            record = m_peers.erase(record);
        else
            ++record;
    }
}
