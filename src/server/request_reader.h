#pragma once

#include <QByteArray>

class EventLog;
class FileSender;
class PhoneConnections;
class RequestDispatcher;
class ResponseHeaders;
class ServerControlsModel;

// Collects a phone's request in its slot as its bytes arrive (each read once
// by the plain functions of http_request.cpp), answers at once what is not
// served, and hands a complete GET or POST, logged, to the dispatcher.
class RequestReader
{
public:
    RequestReader(PhoneConnections& connections, RequestDispatcher& dispatcher, ResponseHeaders& headers,
                  FileSender& sender, EventLog& log, ServerControlsModel& controls);

    // The connection's data arrived.
    void readArrived(int index);
    // The complete request of the slot, a GET (or HEAD) or a POST.
    void HandleGetRequest(int index);
    void PostCommand(int index);

private:
    void takeRequest(int index);
    void takeRequestPath(int index);

    PhoneConnections& m_connections;
    RequestDispatcher& m_dispatcher;
    ResponseHeaders& m_headers;
    FileSender& m_sender;
    EventLog& m_log;
    ServerControlsModel& m_controls;
};
