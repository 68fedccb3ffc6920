#include "base/clock.h"

#include "base/installed_object.h"

#include <limits>

namespace {
InstalledObject<Clock, SystemClock> installed;
}

// A local time costs two conversions by the C library, far more than reading
// the system's clock: the calls within one millisecond share one, and get the
// very time that their own conversion would have given.
QDateTime SystemClock::now() const
{
    thread_local qint64 lastMilliseconds = std::numeric_limits<qint64>::min();
    thread_local QDateTime last;
    const qint64 milliseconds = QDateTime::currentMSecsSinceEpoch();
    if (milliseconds != lastMilliseconds) {
        last = QDateTime::fromMSecsSinceEpoch(milliseconds);
        lastMilliseconds = milliseconds;
    }
    return last;
}

qint64 SystemClock::nowMSecsSinceEpoch() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

Clock& appClock()
{
    return installed.get();
}

void setClock(Clock* replacement)
{
    installed.install(replacement);
}
