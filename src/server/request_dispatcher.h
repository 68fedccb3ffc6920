#pragma once

#include "server/route_table.h"

#include <QByteArray>
#include <QString>

class EventLog;
class FileSender;
class PageBuilders;
class PhoneConnections;
class ResponseHeaders;
class ServerSetup;
struct Route;

// Decides what answers a request: the displayed image, a page file that a
// route's card or handler writes for the request, or a file of the page
// directory; then has the answer's header block built and the answer sent.
class RequestDispatcher
{
public:
    RequestDispatcher(PhoneConnections& connections, ResponseHeaders& headers, FileSender& sender,
                      const ServerSetup& setup, EventLog& log);

    // The dynamic routes; without them every path names a static file.
    void setRoutes(const RouteTable& routes) { m_routes = routes; }
    // The card builders and page handlers of the routes; without them a
    // dynamic route makes no page file and is answered 404.
    void setPageBuilders(PageBuilders* builders) { m_builders = builders; }

    // The request read in the slot: its path (and the body of a POST) tested
    // against the route table.
    void dispatchGet(int index);
    void dispatchPost(int index, const QByteArray& body);

private:
    // What a request asks of its route's row: the routine, what it is
    // given, and whether it is a page handler, around which the slot's
    // earlier answer goes on.
    struct Step
    {
        RouteRoutine routine = nullptr;
        QString parameters;
        bool handler = false;
        bool query = false;
    };

    Step getStep(const Route& route, const QString& path) const;
    Step postStep(const Route& route, const QByteArray& body) const;
    bool runStep(int index, const Route& route, const Step& step);
    bool build(int index, const Step& step, const QString& pageFileName);
    void answer(int index, bool routed);

    PhoneConnections& m_connections;
    ResponseHeaders& m_headers;
    FileSender& m_sender;
    const ServerSetup& m_setup;
    EventLog& m_log;
    RouteTable m_routes;
    PageBuilders* m_builders = nullptr;
};
