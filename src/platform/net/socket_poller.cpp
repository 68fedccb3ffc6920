#include "platform/net/socket_poller.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>

#include <sys/epoll.h>
#include <unistd.h>

namespace {

constexpr int eventsPerPass = 64;

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

quint64 keyOf(quint32 index, quint32 generation)
{
    return (quint64(generation) << 32) | index;
}

} // namespace

SocketPoller::HandlerScope::HandlerScope()
{
    instance().m_handlerLevels.push_back(loopLevel());
}

SocketPoller::HandlerScope::~HandlerScope()
{
    instance().m_handlerLevels.pop_back();
}

SocketPoller& SocketPoller::instance()
{
    static SocketPoller poller;
    return poller;
}

SocketPoller::~SocketPoller()
{
    closePending();
    m_notifier.reset();
    if (m_epoll >= 0)
        ::close(m_epoll);
}

bool SocketPoller::open()
{
    if (m_epoll >= 0)
        return true;
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0)
        return false;
    m_notifier = std::make_unique<QSocketNotifier>(m_epoll, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SocketPoller::dispatch);
    // A handler that waits in an event loop of its own lets the closes of its pass go first.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &SocketPoller::closePending);
    return true;
}

quint64 SocketPoller::add(int descriptor, Client* client, quint32 events)
{
    if (!open())
        return 0;
    quint32 index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = quint32(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& entry = m_entries[index];
    entry.client = client;
    const quint64 key = keyOf(index, ++entry.generation);
    epoll_event event{};
    event.events = events;
    event.data.u64 = key;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, descriptor, &event) != 0) {
        forget(key);
        return 0;
    }
    setEvents(index, events);
    return key;
}

bool SocketPoller::modify(int descriptor, quint64 key, quint32 events)
{
    epoll_event event{};
    event.events = events;
    event.data.u64 = key;
    if (!clientOf(key) || ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, descriptor, &event) != 0)
        return false;
    setEvents(quint32(key), events);
    return true;
}

void SocketPoller::setEvents(quint32 index, quint32 events)
{
    Entry& entry = m_entries[index];
    m_waitingForRoom += int((events & EPOLLOUT) != 0) - int((entry.events & EPOLLOUT) != 0);
    entry.events = events;
}

void SocketPoller::remove(int descriptor, quint64 key)
{
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, descriptor, nullptr);
    forget(key);
}

void SocketPoller::forget(quint64 key)
{
    const quint32 index = quint32(key);
    if (!clientOf(key))
        return;
    setEvents(index, 0);
    m_entries[index].client = nullptr;
    ++m_entries[index].generation;
    m_free.push_back(index);
}

SocketPoller::Client* SocketPoller::clientOf(quint64 key) const
{
    const quint32 index = quint32(key);
    if (index >= m_entries.size() || m_entries[index].generation != quint32(key >> 32))
        return nullptr;
    return m_entries[index].client;
}

bool SocketPoller::onlyRoomToWrite() const
{
    return !m_handlerLevels.empty() && m_handlerLevels.back() == loopLevel();
}

// One pass over what is ready. A key whose descriptor was closed or taken by
// another socket since the set reported it names no client any more.
void SocketPoller::dispatch()
{
    const bool roomOnly = onlyRoomToWrite();
    if (roomOnly && m_waitingForRoom == 0)
        return;
    epoll_event events[eventsPerPass];
    const int count = ::epoll_wait(m_epoll, events, eventsPerPass, 0);
    m_passLevels.push_back(loopLevel());
    for (int i = 0; i < count; ++i) {
        if (Client* client = clientOf(events[i].data.u64))
            client->pollEvents(events[i].events, roomOnly);
    }
    m_passLevels.pop_back();
    closePending();
}

void SocketPoller::closeConnection(int descriptor)
{
    if (!m_passLevels.empty() && m_passLevels.back() == loopLevel())
        m_closing.push_back(descriptor);
    else
        ::close(descriptor);
}

bool SocketPoller::closePending()
{
    for (const int descriptor : m_closing)
        ::close(descriptor);
    const bool closed = !m_closing.empty();
    m_closing.clear();
    return closed;
}
