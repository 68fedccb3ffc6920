#pragma once

#include <QObject>
#include <QString>

class EventLog;
class PhoneConnections;
class ServerControlsModel;
class ServerSetup;

// The start and stop of listening on element 0 of the server socket array,
// with the set-up boxes checked first and a failed start explained, the PC's
// own address, and the socket-trace options of the array.
class Listener : public QObject
{
    Q_OBJECT
public:
    // Why the last start of listening failed: a setting that only the owner
    // can mend (the port, the page directory, a low port without the right
    // to it), or the network, which may mend itself (a port in use, an
    // address not up yet).
    enum class ListenFailure
    {
        None,
        Setting,
        Network
    };

    Listener(PhoneConnections& connections, ServerSetup& setup, EventLog& log, ServerControlsModel& controls,
             QObject* parent = nullptr);

    // Checks the boxes (MaxClients, the port, the page directory) and listens.
    void startListening();
    // Closes the listening socket, if open; open connections are served to the end.
    void stopListening();
    // Stops when listening, else starts.
    void toggleListening();
    ListenFailure listenFailure() const { return m_listenFailure; }
    // The PC's IPv4 address (dotted decimal), or empty after a failure that was told.
    QString GetLocalAddress();
    // Trace options confirmed in the trace window, set on element 0.
    void applyTraceOptions(bool tracing, int level, const QString& file);

signals:
    // Focus requests of the validation, for the window.
    void maxClientsFocusRequested();
    void portFocusRequested();

private:
    bool takeMaxClients();
    bool pageDirectoryUsable();
    void listen(int port);
    void explainFailure(int error, int port);
    void logAllowedPeers();

    PhoneConnections& m_connections;
    ServerSetup& m_setup;
    EventLog& m_log;
    ServerControlsModel& m_controls;
    ListenFailure m_listenFailure = ListenFailure::None;
};
