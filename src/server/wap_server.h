#pragma once

#include "server/client_slot.h"
#include "server/event_log.h"
#include "server/server_setup.h"

#include <QObject>
#include <QString>

#include <vector>

class SocketComponent;

// What the main window shows of the server state.
struct ServerControls
{
    QString caption;
    QString listenCaption;
    bool listenEnabled = false;
    bool setupEnabled = true;
    bool disconnectEnabled = false;
};

// The server behind the main window: its set-up fields, the server socket
// array with the client table, the counters, the listener and the log.
// The window and the headless program both drive this one object.
class WapServer : public QObject
{
    Q_OBJECT
public:
    explicit WapServer(QObject* parent = nullptr);
    ~WapServer() override;

    ServerSetup& setup() { return m_setup; }
    EventLog& log() { return m_log; }
    ServerControls controls() const { return m_controls; }
    bool isListening() const;

    // Fills the fields, detects the address, creates the client table and
    // performs the automatic starts.
    void LoadSettings();
    void RefreshServerControls();
    // The start/stop button.
    void cmdListen_Click();
    // The Disconnect button: asks first, then drops every connected client.
    void cmdDisconnect_Click();
    // Trace options confirmed in the trace window, set on element 0.
    void applyTraceOptions(bool tracing, int level, const QString& file);
    QString GetLocalAddress();
    // The maximum number of clients that the start-up puts into its box (--max-clients).
    void setInitialMaxClients(int count) { m_initialMaxClients = count; }

    void DropClient(int index, const QString& reason, int errorNumber = 0);
    SocketComponent& socket(int index) { return *sockServer[size_t(index)]; }

    qint16 MaxClients = 10;
    qint16 LastSocketIndex = 0;
    qint16 ActiveClients = 0;
    std::vector<SocketComponent*> sockServer;
    ClientSlotTable ClientSlots;

signals:
    void controlsChanged();
    // The paging server is to start with the program (Auto_Start_Paging).
    void pagingAutoStartRequested();
    // Focus requests of the listener's validation, for the window.
    void maxClientsFocusRequested();
    void portFocusRequested();

private:
    void createClientTable();
    SocketComponent* createElement(int index);
    bool pageDirectoryUsable();
    void onAcceptRequest(int index, qintptr pending);
    void onConnected(int index);
    void onClosedByPeer(int index);
    void onReadable(int index);
    void onReadyToWrite(int index);
    int takeConnection(qintptr pending);

    ServerSetup m_setup;
    EventLog m_log;
    ServerControls m_controls;
    quint32 m_nextSerial = 0;
    int m_initialMaxClients = 10;
};
