#include "base/pin_guard.h"

#include "base/clock.h"
#include "base/event_log.h"

#include <QSet>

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

// A lock ends at most its minutes from now, so a clock set back never lengthens it.
void clampLock(QDateTime& lockedUntil, const QDateTime& now)
{
    if (lockedUntil.isValid() && now.secsTo(lockedUntil) > windowSeconds)
        lockedUntil = now.addSecs(windowSeconds);
}

bool lockHolds(const QDateTime& lockedUntil, const QDateTime& now)
{
    return lockedUntil.isValid() && now < lockedUntil;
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
    LogEvent(QStringLiteral("Wrong PIN from ") + peer);
    countWrongPin(peer, now);
    countForAllAddresses(peer, now);
    return false;
}

bool PinGuard::isLocked(const QString& peer) const
{
    const QDateTime now = appClock().now();
    if (lockHolds(m_allLockedUntil, now))
        return true;
    const auto record = m_peers.constFind(peer);
    return record != m_peers.constEnd() && lockHolds(record->lockedUntil, now);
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

void PinGuard::countForAllAddresses(const QString& peer, const QDateTime& now)
{
    m_allWrongPins.push_back({now, peer});
    if (int(m_allWrongPins.size()) < allAddressesThreshold)
        return;
    QSet<QString> addresses;
    for (const WrongPin& wrong : m_allWrongPins)
        addresses.insert(wrong.peer);
    m_allWrongPins.clear();
    m_allLockedUntil = now.addSecs(windowSeconds);
    LogEvent(QString::number(allAddressesThreshold) + QStringLiteral(" wrong PINs from ") +
             QString::number(addresses.size()) + QStringLiteral(" addresses within ") + QString::number(lockMinutes) +
             QStringLiteral(" minutes: no PIN is compared for the next ") + QString::number(lockMinutes) +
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
        clampLock(record->lockedUntil, now);
        if (wrong.empty() && !lockHolds(record->lockedUntil, now))
            record = m_peers.erase(record);
        else
            ++record;
    }
    while (!m_allWrongPins.empty() && m_allWrongPins.front().when.secsTo(now) >= windowSeconds)
        m_allWrongPins.pop_front();
    clampLock(m_allLockedUntil, now);
}
