#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

// Paces a view's refresh: a change is shown at once when the last refresh is
// at least an interval ago on the program's clock, otherwise once that
// interval has passed. A burst of changes thus costs a few refreshes a
// second, not one for each change.
class RefreshPacer : public QObject
{
    Q_OBJECT
public:
    RefreshPacer(int intervalMs, std::function<void()> refresh);

    // There is something new to show.
    void request();
    bool isPending() const { return m_pending; }

private:
    void runIfDue();
    void run();

    int m_intervalMs;
    std::function<void()> m_refresh;
    QTimer m_timer;
    QDateTime m_lastRun;
    bool m_pending = false;
};
