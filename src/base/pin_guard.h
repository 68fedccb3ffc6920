#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <deque>

// The one PIN check of the server: a PIN from the phone is accepted only when
// it is exactly the expected PIN (same length, same characters, letter case
// counts, nothing trimmed). An empty expected PIN accepts nothing, so a PIN
// that was never set opens no door.
//
// PINs of a few digits fall to a few thousand guesses, so wrong PINs are
// counted on appClock(), each logged with its address (never the PIN): after
// `lockThreshold` wrong PINs from one address within `lockMinutes`, every
// check from that address fails for the next `lockMinutes`, whichever PIN it
// asks for (main, launch or mailbox). Guesses spread over many addresses are
// counted together as well: after `allAddressesThreshold` wrong PINs from all
// addresses within `lockMinutes`, no PIN is compared for the next
// `lockMinutes`, and every check fails as for a locked address. Each lock is
// logged once.
class PinGuard
{
public:
    bool check(const QString& expected, const QString& given, const QString& peer);
    // Whether checks from the address fail at the moment.
    bool isLocked(const QString& peer) const;

    static constexpr int lockThreshold = 5;
    static constexpr int allAddressesThreshold = 20;
    static constexpr int lockMinutes = 10;

private:
    struct PeerRecord
    {
        std::deque<QDateTime> wrongPins;
        QDateTime lockedUntil;
    };
    struct WrongPin
    {
        QDateTime when;
        QString peer;
    };
    void countWrongPin(const QString& peer, const QDateTime& now);
    void countForAllAddresses(const QString& peer, const QDateTime& now);
    void forgetOldRecords(const QDateTime& now);

    QHash<QString, PeerRecord> m_peers;
    std::deque<WrongPin> m_allWrongPins;
    QDateTime m_allLockedUntil;
};
