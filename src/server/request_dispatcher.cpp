// What answers a request: the route table's routines, the displayed image or a static file.
#include "server/request_dispatcher.h"

#include "base/event_log.h"
#include "base/plain_text.h"
#include "platform/net/socket_component.h"
#include "server/file_sender.h"
#include "server/page_builders.h"
#include "server/phone_connections.h"
#include "server/request_paths.h"
#include "server/request_text.h"
#include "server/response_headers.h"
#include "server/server_setup.h"

#include <QFile>
#include <QStringBuilder>

#include <exception>
#include <unistd.h>

namespace {

// "/" + route + slot index + ".tmp".
QString pageFileName(const char* name, int index)
{
    return QLatin1Char('/') % QLatin1String(name) % PlainText::Decimal(index).latin1() % QLatin1String(".tmp");
}

// The text after the "?" that follows the route's name; the whole path when
// there is none.
QString queryOf(const QString& path)
{
    return path.mid(path.indexOf(QLatin1Char('?')) + 1);
}

QString requestText(const QByteArray& bytes, bool decoded)
{
    return decoded ? RequestText::decoded(bytes) : RequestText::asSent(bytes);
}

} // namespace

RequestDispatcher::RequestDispatcher(PhoneConnections& connections, ResponseHeaders& headers, FileSender& sender,
                                     const ServerSetup& setup, EventLog& log)
    : m_connections(connections), m_headers(headers), m_sender(sender), m_setup(setup), m_log(log)
{
}

void RequestDispatcher::dispatchGet(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    QString path = slot.RequestPath;
    const Route* route = m_routes.matchGet(path);
    if (route && route->picture) {
        slot.RequestPath = m_setup.image();
        slot.DisplayedImage = true;
        answer(index, true);
        return;
    }
    if (route && !runStep(index, *route, getStep(*route, path)))
        return;
    m_connections.slot(index).RequestPath = route ? pageFileName(route->name, index) : path;
    answer(index, route != nullptr);
}

void RequestDispatcher::dispatchPost(int index, const QByteArray& body)
{
    const Route* route = m_routes.matchPost(m_connections.ClientSlots()[size_t(index)].RequestPath);
    if (!route || route->post == RoutePost::StaticFile) {
        answer(index, false);
        return;
    }
    if (!runStep(index, *route, postStep(*route, body)))
        return;
    m_connections.slot(index).RequestPath = pageFileName(route->name, index);
    answer(index, true);
}

// A query ("?" right after the name) goes to the handler, the contact
// search's "caltp=" to the search with the whole path; every other path of
// the route, and every path of a route without a handler, to the card. The
// path holds the request's bytes, one character each.
RequestDispatcher::Step RequestDispatcher::getStep(const Route& route, const QString& path) const
{
    const int nameEnd = 1 + int(qstrlen(route.name));
    const bool query = path.size() > nameEnd && path.at(nameEnd) == QLatin1Char('?');
    if (!query || !route.handler)
        return {route.card, QString(), false, false};
    if (route.search && path.midRef(nameEnd + 1).startsWith(QLatin1String("caltp=")))
        return {route.search, requestText(path.toLatin1(), true), false, true};
    return {route.handler, queryOf(requestText(path.toLatin1(), route.text == RouteText::Decoded)), true, true};
}

// The body goes to the handler, or decoded to the contact search.
RequestDispatcher::Step RequestDispatcher::postStep(const Route& route, const QByteArray& body) const
{
    if (route.post == RoutePost::Search)
        return {route.search, RequestText::decoded(body), false, true};
    return {route.handler, requestText(body, route.text == RouteText::Decoded), true, true};
}

// Runs the step's routine for the route's page file, marked in the slot as
// this request's own. False when the dispatch ends here: the routine dealt
// with the connection, or the connection is no longer the one that asked.
bool RequestDispatcher::runStep(int index, const Route& route, const Step& step)
{
    const quint32 serial = m_connections.ClientSlots()[size_t(index)].Serial;
    const QString name = pageFileName(route.name, index);
    const QString pagePath = m_headers.pageFilePath(name);
    // An old page of this name never answers this request: deleted here, once for every build.
    ::unlink(QFile::encodeName(pagePath).constData());
    // The work for a query (a search of the store, an item added, a program
    // started, a mailbox read) may take long: the phones already answered in
    // this pass are not kept waiting for it.
    if (step.query)
        SocketComponent::closeEndedConnections();
    m_connections.slot(index).PageFile = pagePath;
    if (!m_builders)
        return true;
    if (step.handler)
        m_sender.resumeEarlierAnswer(index);
    const bool handled = build(index, step, name);
    if (!m_connections.servesConnection(index, serial)) {
        // The slot went on to another phone: delete this request's page unless it is now that phone's.
        if (m_connections.ClientSlots()[size_t(index)].PageFile != pagePath)
            QFile::remove(pagePath);
        return false;
    }
    return !handled && (!step.handler || m_sender.sendOwedErrorText(index));
}

bool RequestDispatcher::build(int index, const Step& step, const QString& pageFileName)
{
    RouteCall call{qint16(index), pageFileName, step.parameters};
    try {
        return m_builders->build(step.routine, call);
    } catch (const std::exception& error) {
        m_log.LogEvent(QStringLiteral("Client ") + QString::number(index) +
                       QStringLiteral(" page could not be built: ") + QString::fromUtf8(error.what()));
    }
    return false;
}

// The header block for the file that answers the request, then the sender.
// A phone's path that could leave the page directory, a static path naming a
// page file and the program's own files are answered 404 without a look-up.
void RequestDispatcher::answer(int index, bool routed)
{
    ClientSlot& slot = m_connections.slot(index);
    if (!routed && !slot.DisplayedImage)
        slot.RequestPath = decodedStaticPath(slot.RequestPath);
    const bool refused = (!slot.DisplayedImage && (isUnsafePhonePath(slot.RequestPath) ||
                                                   (!routed && m_routes.namesPageFile(slot.RequestPath)))) ||
                         !m_headers.openAnswer(index);
    if (refused)
        m_headers.writeNotFoundHeaders(index);
    else
        m_headers.WriteResponseHeaders(index);
    m_sender.SendFileToClient(index);
}
