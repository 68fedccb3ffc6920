#include "platform/store/store_warmup.h"

#include "platform/store/pim_store.h"

#include <QDeadlineTimer>

#include <exception>

namespace {

// The calendar first: its first view costs the most.
constexpr StoreFolderKind warmedKinds[] = {StoreFolderKind::Calendar, StoreFolderKind::Contacts, StoreFolderKind::Tasks,
                                           StoreFolderKind::Notes};
constexpr size_t warmedKindCount = sizeof warmedKinds / sizeof warmedKinds[0];

} // namespace

StoreWarmup::StoreWarmup(int sliceMilliseconds, QObject* parent)
    : QObject(parent), m_sliceMilliseconds(sliceMilliseconds)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &StoreWarmup::slice);
}

void StoreWarmup::start()
{
    m_next = 0;
    m_timer.start();
}

// Reads on until the slice's time is up, at least one step of one folder.
void StoreWarmup::slice()
{
    const QDeadlineTimer deadline(m_sliceMilliseconds);
    while (m_next < warmedKindCount) {
        bool done = true;
        try {
            done = PimStore::shared().prepare(warmedKinds[m_next], deadline);
        } catch (const std::exception&) {
            // A folder that cannot be read now fails again, and says why, at its first request.
        }
        if (!done)
            return;
        ++m_next;
        if (deadline.hasExpired() && m_next < warmedKindCount)
            return;
    }
    m_timer.stop();
    emit finished();
}
