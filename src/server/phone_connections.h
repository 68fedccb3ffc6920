#pragma once

#include "server/allowed_peers.h"
#include "server/client_slot.h"
#include "server/http_request.h"
#include "server/incomplete_requests.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class Clock;
class EventLog;
class FileSender;
class QTimer;
class RequestReader;
class ServerControlsModel;
class SocketComponent;

// The server socket array `sockServer` and the table `ClientSlots` that goes
// with it: element 0 listens, every other element carries one phone
// connection in the slot of its index. A connection is taken into the lowest
// free element, held apart while its request is incomplete, counted against
// MaxClients once it is complete, watched while it waits for its phone, and
// dropped. The data of a connection go on to the request reader, its room to
// write to the answer's sender.
class PhoneConnections : public QObject
{
    Q_OBJECT
public:
    PhoneConnections(EventLog& log, ServerControlsModel& controls, RequestReader& reader, FileSender& sender,
                     QObject* parent = nullptr);
    ~PhoneConnections() override;

    // The table with the listener alone: every element of a connection goes.
    void createClientTable();
    // The counters of a start: no phone counted, and at most that many.
    void resetCounters(qint16 maxClients);
    void setMaxClients(qint16 count) { m_maxClients = count; }
    qint16 MaxClients() const { return m_maxClients; }
    qint16 LastSocketIndex() const { return m_lastSocketIndex; }
    qint16 ActiveClients() const { return m_activeClients; }
    // The connections still sending their request, held apart from the phones.
    int incompleteRequests() const { return m_incomplete.count(); }
    const ClientSlotTable& ClientSlots() const { return m_slots; }
    SocketComponent& socket(int index) const { return *sockServer[size_t(index)]; }
    SocketComponent& listener() const { return socket(0); }
    bool isListening() const;
    // The socket trace file of the array; empty while it has no element.
    QString traceFile() const;

    // The addresses and networks that may connect, and what of their list is not used.
    void setAllowedPeers(const QString& list) { m_allowedPeers.setList(list); }
    const AllowedPeers& allowedPeers() const { return m_allowedPeers; }

    // Whether the slot still carries the connection of that serial: a
    // routine that let events run goes on with its slot only while it does.
    bool servesConnection(int index, quint32 serial) const;
    // Ends a connection, logs it, closes the slot's file, deletes its page file and resets the slot.
    void DropClient(int index, const QString& reason, int errorNumber = 0);
    // Drops every connected phone for that reason.
    void dropConnected(const QString& reason);
    // A page routine writes its page file under this number while it runs:
    // should the phone drop meanwhile, the drop closes it.
    void holdOpenFile(int index, qint16 fileNumber);
    void releaseOpenFile(int index);

    // The connection's request is complete: it counts against MaxClients
    // from now on, or is refused over it (false).
    bool countPhone(int index);
    // The connection waits for its phone; an answer that waits for room to
    // write is bounded as a whole too, by its size.
    void waitForPhone(int index);
    void waitForAnswerRoom(int index, qint64 answerSize);
    // Deletes the page file of the slot's request, if it has one.
    void discardPageFile(int index);

    // How many connections may be incomplete (still sending their request)
    // at once, from one peer address and from all.
    static constexpr int maxIncompleteRequestsPerPeer = 256;
    static constexpr int maxIncompleteRequests = 512;
    // How long a refused request's connection drains what its phone still sends.
    static constexpr int drainSeconds = 2;
    // How long a connection may wait for its phone.
    static constexpr int idleSeconds = 60;
    // The slowest pace at which a phone may take an answer that it cannot
    // take at once: a tenth of a 9600 bit/s data call, on top of idleSeconds.
    static constexpr qint64 answerBytesPerSecond = 100;

private:
    // The parts of the engine change the fields of their own steps.
    friend class FileSender;
    friend class RequestDispatcher;
    friend class RequestReader;
    friend class ResponseHeaders;
    // Tests that stand in for a phone without a socket.
    friend class ClientSlotsForTests;

    ClientSlot& slot(int index) { return m_slots[size_t(index)]; }
    SocketComponent* createElement(int index);
    void onAcceptRequest(int index, qintptr pending);
    int takeConnection(qintptr pending);
    void onConnected(int index);
    void onReadable(int index);
    void onReadyToWrite(int index);
    void onClosedByPeer(int index);
    void onAcceptsPaused(int index, int systemError);
    void onAcceptsResumed(int index);
    void elementFreed(int index);
    void dropIdleClients();
    QString idleReason(const ClientSlot& watched, qint64 now) const;

    EventLog& m_log;
    ServerControlsModel& m_controls;
    RequestReader& m_reader;
    FileSender& m_sender;
    // The server socket array: element 0 listens, every other carries the
    // connection of the slot with its index.
    std::vector<SocketComponent*> sockServer;
    ClientSlotTable m_slots;
    qint16 m_maxClients = 10;
    qint16 m_lastSocketIndex = 0;
    qint16 m_activeClients = 0;
    quint32 m_nextSerial = 0;
    // Every client element below it is connected.
    int m_freeFrom = 1;
    IncompleteRequests m_incomplete{maxIncompleteRequests, maxIncompleteRequestsPerPeer};
    AllowedPeers m_allowedPeers;
    QTimer* m_idleTimer = nullptr;
    QPointer<Clock> m_watchedClock;
};
