#include "server/refresh_pacer.h"

#include "base/clock.h"

RefreshPacer::RefreshPacer(int intervalMs, std::function<void()> refresh)
    : m_intervalMs(intervalMs), m_refresh(std::move(refresh))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RefreshPacer::run);
}

void RefreshPacer::request()
{
    m_pending = true;
    runIfDue();
}

// A clock set back counts as due, so that a refresh is never held up for long.
void RefreshPacer::runIfDue()
{
    if (!m_pending)
        return;
    const qint64 elapsed = m_lastRun.isValid() ? m_lastRun.msecsTo(appClock().now()) : m_intervalMs;
    if (elapsed >= m_intervalMs || elapsed < 0) {
        run();
        return;
    }
    // A clock set by hand wakes the pacer when it moves; the real one by the timer.
    if (!m_timer.isActive()) {
        connect(&appClock(), &Clock::moved, this, &RefreshPacer::runIfDue, Qt::UniqueConnection);
        m_timer.start(int(m_intervalMs - elapsed));
    }
}

void RefreshPacer::run()
{
    m_timer.stop();
    disconnect(&appClock(), &Clock::moved, this, &RefreshPacer::runIfDue);
    if (!m_pending)
        return;
    m_pending = false;
    m_lastRun = appClock().now();
    m_refresh();
}
