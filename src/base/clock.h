#pragma once

#include <QDateTime>
#include <QObject>

// The one source of "now" for the whole program. Tests install a clock they
// set by hand; every timed limit counts on this clock, never on real minutes.
class Clock : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QDateTime now() const = 0;
    // The same moment as milliseconds since 1970 (UTC), for callers that only compare moments.
    virtual qint64 nowMSecsSinceEpoch() const { return now().toMSecsSinceEpoch(); }

signals:
    // Emitted by clocks that are set by hand, so that waits re-check their limit.
    void moved();
};

class SystemClock : public Clock
{
    Q_OBJECT
public:
    using Clock::Clock;
    QDateTime now() const override;
    qint64 nowMSecsSinceEpoch() const override;
};

Clock& appClock();
// Installs a clock for the program; nullptr restores the system clock.
void setClock(Clock* replacement);
