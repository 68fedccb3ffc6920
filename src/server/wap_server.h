#pragma once

#include "base/event_log.h"
#include "server/file_sender.h"
#include "server/listener.h"
#include "server/phone_connections.h"
#include "server/request_dispatcher.h"
#include "server/request_reader.h"
#include "server/response_headers.h"
#include "server/server_controls.h"
#include "server/server_setup.h"

#include <QObject>

// The server behind the main window, which the window and the headless
// program both drive: it owns the set-up fields, the event log and the parts
// of the engine, and performs the start-up. A request travels through the
// parts in this order:
//   PhoneConnections   (phone_connections.h) the server socket array and
//                      the slots: listener element, phone connections
//   RequestReader      (request_reader.h) the request collected and parsed
//   RequestDispatcher  (request_dispatcher.h) the route table, the routines
//   ResponseHeaders    (response_headers.h) the answer's file and headers
//   FileSender         (file_sender.h) the sending, the end of the answer
// beside them the Listener (listener.h), which starts and stops listening,
// and the ServerControlsModel (server_controls.h), what the window shows.
class WapServer : public QObject
{
    Q_OBJECT
public:
    explicit WapServer(QObject* parent = nullptr);
    ~WapServer() override;

    ServerSetup& setup() { return m_setup; }
    EventLog& log() { return m_log; }
    PhoneConnections& connections() { return m_connections; }
    const PhoneConnections& connections() const { return m_connections; }
    Listener& listener() { return m_listener; }
    RequestDispatcher& dispatcher() { return m_dispatcher; }
    ResponseHeaders& headers() { return m_headers; }

    // What the controls showed at the last RefreshServerControls.
    ServerControls controls() const { return m_controls.controls(); }
    void RefreshServerControls() { m_controls.RefreshServerControls(); }
    bool isListening() const { return m_connections.isListening(); }
    // Every phone connection open now: those whose request is complete and
    // those still sending it.
    int openConnections() const { return m_connections.ActiveClients() + m_connections.incompleteRequests(); }

    // Fills the fields, detects the address, creates the client table and
    // performs the automatic starts.
    void LoadSettings();
    // The maximum number of clients that the start-up puts into its box (--max-clients).
    void setInitialMaxClients(int count) { m_initialMaxClients = count; }
    // The start-up listens as with Auto_Start set, whatever the setting says (headless mode).
    void setListenAtStart(bool on) { m_listenAtStart = on; }
    // Asks first, then drops every connected phone.
    void disconnectAllClients();

    // Whether the slot still carries the connection of that serial.
    bool servesConnection(int index, quint32 serial) const { return m_connections.servesConnection(index, serial); }
    // The full path of a page file name ("/ocon3.tmp") in the page directory.
    QString pageFilePath(const QString& pageFileName) const { return m_headers.pageFilePath(pageFileName); }

signals:
    void controlsChanged();
    // The paging server is to start with the program (Auto_Start_Paging).
    void pagingAutoStartRequested();

private:
    ServerSetup m_setup;
    EventLog m_log;
    ServerControlsModel m_controls;
    // Bound to the reader and the sender before they are made; it hands
    // them nothing before a socket event arrives.
    PhoneConnections m_connections;
    ResponseHeaders m_headers;
    FileSender m_sender;
    RequestDispatcher m_dispatcher;
    RequestReader m_reader;
    Listener m_listener;
    int m_initialMaxClients = 10;
    bool m_listenAtStart = false;
};
