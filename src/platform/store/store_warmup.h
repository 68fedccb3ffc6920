#pragma once

#include <QObject>
#include <QTimer>

// Reads the store's calendar, contacts, tasks and notes after the program
// starts, a slice at a time between other events on the one event loop, so
// that the first month view and the first search find their folders read,
// their index built and the series of the coming month expanded. A slice
// ends once its time is up (after the file it is reading), so no answer waits
// longer than that for one. A request that comes first reads the rest of its
// folder itself, as without the warm-up. The inbox is read at its first request.
class StoreWarmup : public QObject
{
    Q_OBJECT

public:
    // How long one slice reads before the events waiting meanwhile are served.
    static constexpr int defaultSliceMilliseconds = 20;

    explicit StoreWarmup(int sliceMilliseconds = defaultSliceMilliseconds, QObject* parent = nullptr);

    // Begins reading at the next pass of the event loop.
    void start();
    bool isRunning() const { return m_timer.isActive(); }

signals:
    // Every folder is read.
    void finished();

private:
    void slice();

    QTimer m_timer;
    int m_sliceMilliseconds;
    size_t m_next = 0;
};
