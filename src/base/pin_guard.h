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
// counted per peer address on appClock(): after `lockThreshold` wrong PINs
// within `lockMinutes`, every check from that address fails for the next
// `lockMinutes`, whichever PIN it asks for (main, launch or mailbox), and the
// lock is logged once.
class PinGuard
{
public:
    bool check(const QString& expected, const QString& given, const QString& peer);
    // Whether checks from the address fail at the moment.
    bool isLocked(const QString& peer) const;

    static constexpr int lockThreshold = 5;
    static constexpr int lockMinutes = 10;

private:
    struct PeerRecord
    {
        std::deque<QDateTime> wrongPins;
        QDateTime lockedUntil;
    };
    void countWrongPin(const QString& peer, const QDateTime& now);
    void forgetOldRecords(const QDateTime& now);

    QHash<QString, PeerRecord> m_peers;
};
