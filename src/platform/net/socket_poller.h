#pragma once

#include <QObject>

#include <memory>
#include <vector>

class QSocketNotifier;

// The server's sockets (listening and accepted) in one level-triggered epoll
// set behind a single QSocketNotifier: a connection costs Qt's dispatcher
// nothing, however many are open, and accepting one posts no event.
//
// Handlers of the sockets' events run inside a HandlerScope. A pass of "let
// pending events run" made by a handler itself (processEvents, no event loop
// of its own) delivers room to write only, so no second handler ever nests
// into it; a local event loop that a handler runs (a wait) is served in full.
class SocketPoller : public QObject
{
public:
    // Receives the epoll events of its descriptor. In a pass that delivers
    // room to write only, the other events stay in the set, level-triggered,
    // and are reported again in a later pass.
    class Client
    {
    public:
        virtual void pollEvents(quint32 events, bool roomToWriteOnly) = 0;

    protected:
        ~Client() = default;
    };

    // While one lives, a socket event's handler runs.
    class HandlerScope
    {
    public:
        HandlerScope();
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;
    };

    static SocketPoller& instance();
    ~SocketPoller() override;

    // Adds a descriptor with the events it waits for; the key names it from
    // then on. 0 when the set cannot take it.
    quint64 add(int descriptor, Client* client, quint32 events);
    bool modify(int descriptor, quint64 key, quint32 events);
    // Takes a descriptor that stays open out of the set.
    void remove(int descriptor, quint64 key);
    // Forgets a key whose descriptor is about to be closed, which takes it out of the set.
    void forget(quint64 key);
    // Closes a connection's descriptor; one closed by a handler of this pass
    // is closed when the pass ends (or the event loop is about to wait), with
    // the others of the pass, so that a peer woken by the close is woken once
    // for the whole batch. The last bytes of an answer leave with the close.
    void closeConnection(int descriptor);
    // Closes what the running pass has left to close now, before work that may
    // take long; whether there was any.
    bool closePending();

private:
    struct Entry
    {
        Client* client = nullptr;
        quint32 generation = 0;
        quint32 events = 0;
    };

    SocketPoller() = default;
    bool open();
    void close();
    void dispatch();
    Client* clientOf(quint64 key) const;
    bool onlyRoomToWrite() const;
    void setEvents(quint32 index, quint32 events);

    int m_epoll = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<Entry> m_entries;
    std::vector<quint32> m_free;
    int m_used = 0;
    // The event-loop level of each handler that runs, innermost last.
    std::vector<int> m_handlerLevels;
    // The event-loop level of each pass over the set that runs, and the
    // descriptors its handlers closed.
    std::vector<int> m_passLevels;
    std::vector<int> m_closing;
    // Entries that wait for room to write: a pass that may deliver only that
    // looks at the set only when there are some.
    int m_waitingForRoom = 0;
};
