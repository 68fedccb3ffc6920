// The GET and POST route tables: which file answers a request.
#include "server/wap_server.h"

#include "base/plain_text.h"
#include "platform/net/socket_component.h"
#include "server/page_builders.h"
#include "server/request_paths.h"
#include "server/request_text.h"

#include <QFile>
#include <QStringBuilder>

#include <exception>
#include <unistd.h>

namespace {

using Card = void (PageBuilders::*)(qint16, const QString&);
using Handler = bool (PageBuilders::*)(qint16, QString&, const QString&);

// A GET route from the fifth row of the table on: its query form goes to the
// handler (decoded first where the table says so), every other path to the card.
struct GetRoute
{
    const char* name;
    bool decoded;
    Handler handler;
    Card card;
};

const GetRoute getRoutes[] = {
    {"comd", true, &PageBuilders::ServeLaunchCommand, &PageBuilders::Get_comd_main},
    {"pop3", true, &PageBuilders::ServeMailbox, &PageBuilders::Get_pop3_main},
    {"acal", true, &PageBuilders::ServeAddMeeting, &PageBuilders::Get_acal_main},
    {"atsk", true, &PageBuilders::ServeAddTask, &PageBuilders::Get_atsk_main},
    {"acon", true, &PageBuilders::ServeAddContact, &PageBuilders::Get_acon_main},
    {"anot", true, &PageBuilders::ServeAddNote, &PageBuilders::Get_anot_main},
    {"ocal", false, &PageBuilders::ServeCalendar, &PageBuilders::Get_ocal_main},
    {"otsk", false, &PageBuilders::ServeTaskDetail, &PageBuilders::Get_otsk_main},
    {"onot", false, &PageBuilders::ServeNoteDetail, &PageBuilders::Get_onot_main},
    {"ocon", false, &PageBuilders::ServeContactDetail, &PageBuilders::Get_ocon_main},
    {"oeml", false, &PageBuilders::ServeMailDetail, &PageBuilders::Get_oeml_main},
};

// A POST route: its handler gets the body; the contacts list takes it through
// Get_ocon_mainB instead.
struct PostRoute
{
    const char* name;
    bool decoded;
    Handler handler;
};

const PostRoute postRoutes[] = {
    {"ocal", false, &PageBuilders::ServeCalendar},   {"atsk", true, &PageBuilders::ServeAddTask},
    {"acon", true, &PageBuilders::ServeAddContact},  {"anot", true, &PageBuilders::ServeAddNote},
    {"acal", true, &PageBuilders::ServeAddMeeting},  {"ocon", false, nullptr},
    {"onot", false, &PageBuilders::ServeNoteDetail},
};

QString slashed(const char* name)
{
    return QLatin1Char('/') + QLatin1String(name);
}

// Whether the path holds the route's name (ASCII) from `from` on, compared
// character by character: every request is held against every route.
bool hasNameAt(const QString& path, int from, const char* name)
{
    const QChar* at = path.constData() + from;
    const int room = path.size() - from;
    for (int i = 0; name[i] != '\0'; ++i) {
        if (i >= room || at[i].unicode() != uchar(name[i]))
            return false;
    }
    return true;
}

// The path begins with "/" and the route's name.
bool startsWithRoute(const QString& path, const char* name)
{
    return path.startsWith(QLatin1Char('/')) && hasNameAt(path, 1, name);
}

// "/" + route + slot index + ".tmp".
QString pageFileName(const char* name, int index)
{
    return QLatin1Char('/') % QLatin1String(name) % PlainText::Decimal(index).latin1() % QLatin1String(".tmp");
}

QString queryOf(const QString& path)
{
    return path.mid(path.indexOf(QLatin1Char('?')) + 1);
}

// The parameters that a query route hands on, as text: the query alone, or
// the whole path for the contact search; percent escapes resolved where the
// route decodes. The path holds the request's bytes one character each.
QString requestParameters(const QString& path, bool decoded, bool wholePath)
{
    const QByteArray bytes = path.toLatin1();
    const QString text = decoded ? RequestText::decoded(bytes) : RequestText::asSent(bytes);
    return wholePath ? text : queryOf(text);
}

// A route name without its slash is taken as the route.
void addSlash(QString& path, const char* name)
{
    if (hasNameAt(path, 0, name))
        path.prepend(QLatin1Char('/'));
}

} // namespace

// Calls a card or handler for the route's page file, marked in the slot as
// this request's own. False when the dispatch ends here: the handler dealt
// with the connection, or the connection is no longer the one that asked.
bool WapServer::runBuilder(int index, const QString& pageFileName, bool query,
                           const std::function<bool(const QString&)>& build)
{
    const quint32 serial = ClientSlots[size_t(index)].Serial;
    const QString pagePath = pageFilePath(pageFileName);
    // An old page of this name never answers this request: deleted here, once for every build.
    ::unlink(QFile::encodeName(pagePath).constData());
    // The work for a query (a search of the store, an item added, a program
    // started, a mailbox read) may take long: the phones already answered in
    // this pass are not kept waiting for it.
    if (query)
        SocketComponent::closeEndedConnections();
    ClientSlots[size_t(index)].PageFile = pagePath;
    bool handled = false;
    if (m_builders) {
        try {
            handled = build(pageFileName);
        } catch (const std::exception& error) {
            m_log.LogEvent(QStringLiteral("Client ") + QString::number(index) +
                           QStringLiteral(" page could not be built: ") + QString::fromUtf8(error.what()));
        }
    }
    if (!servesConnection(index, serial)) {
        // The slot went on to another phone: delete this request's page unless it is now that phone's.
        if (ClientSlots[size_t(index)].PageFile != pagePath)
            QFile::remove(pagePath);
        return false;
    }
    return !handled;
}

void WapServer::dispatchGet(int index)
{
    const qint16 slotIndex = qint16(index);
    QString path = ClientSlots[size_t(index)].RequestPath;
    addSlash(path, "oimg");
    if (startsWithRoute(path, "oimg")) {
        ClientSlot& slot = ClientSlots[size_t(index)];
        slot.RequestPath = m_setup.image();
        slot.DisplayedImage = true;
        answer(index, true);
        return;
    }
    bool routed = false;
    addSlash(path, "oabt");
    if (startsWithRoute(path, "oabt")) {
        const QString page = pageFileName("oabt", index);
        const bool carryOn = runBuilder(index, page, false, [&](const QString& file) {
            m_builders->Get_oabt_main(slotIndex, file);
            return false;
        });
        if (!carryOn)
            return;
        path = page;
        routed = true;
    }
    for (const GetRoute& route : getRoutes) {
        addSlash(path, route.name);
        if (!startsWithRoute(path, route.name))
            continue;
        const QString page = pageFileName(route.name, index);
        const bool query = path.startsWith(slashed(route.name) + QLatin1Char('?'));
        const bool contactList = query && path.startsWith(QLatin1String("/ocon?caltp="));
        const QString parameters = !query ? path : requestParameters(path, route.decoded || contactList, contactList);
        const bool carryOn = runBuilder(index, page, query, [&](const QString& file) {
            if (contactList) {
                m_builders->Get_ocon_mainB(slotIndex, file, parameters);
                return false;
            }
            if (!query) {
                (m_builders->*route.card)(slotIndex, file);
                return false;
            }
            QString pageFile = file;
            return (m_builders->*route.handler)(slotIndex, pageFile, parameters);
        });
        if (!carryOn)
            return;
        path = page;
        routed = true;
    }
    ClientSlots[size_t(index)].RequestPath = path;
    answer(index, routed);
}

void WapServer::dispatchPost(int index, const QByteArray& body)
{
    const qint16 slotIndex = qint16(index);
    const QString path = ClientSlots[size_t(index)].RequestPath;
    for (const PostRoute& route : postRoutes) {
        if (!startsWithRoute(path, route.name))
            continue;
        const QString page = pageFileName(route.name, index);
        // The contact search matches its letters decoded, as the adding forms take their values.
        const QString text = route.decoded || !route.handler ? RequestText::decoded(body) : RequestText::asSent(body);
        const bool carryOn = runBuilder(index, page, true, [&](const QString& file) {
            if (!route.handler) {
                m_builders->Get_ocon_mainB(slotIndex, file, text);
                return false;
            }
            QString pageFile = file;
            return (m_builders->*route.handler)(slotIndex, pageFile, text);
        });
        if (!carryOn)
            return;
        ClientSlots[size_t(index)].RequestPath = page;
        answer(index, true);
        return;
    }
    answer(index, false);
}

// The header block for the file that answers the request, then the sender.
// A phone's path that could leave the page directory, a static path naming a
// page file and the program's own files are answered 404 without a look-up.
void WapServer::answer(int index, bool routed)
{
    ClientSlot& slot = ClientSlots[size_t(index)];
    if (!routed && !slot.DisplayedImage)
        slot.RequestPath = decodedStaticPath(slot.RequestPath);
    const bool refused = (!slot.DisplayedImage &&
                          (isUnsafePhonePath(slot.RequestPath) || (!routed && namesPageFile(slot.RequestPath)))) ||
                         !openAnswer(index);
    if (refused)
        writeNotFoundHeaders(index);
    else
        WriteResponseHeaders(index);
    SendFileToClient(index);
}

QString WapServer::pageDirectory() const
{
    return m_setup.pageDirectory().trimmed();
}

QString WapServer::pageFilePath(const QString& pageFileName) const
{
    return pageDirectoryFile(pageDirectory(), pageFileName);
}

QString WapServer::fileOfRequest(int index) const
{
    const ClientSlot& slot = ClientSlots[size_t(index)];
    return slot.DisplayedImage ? slot.RequestPath : pageDirectoryFile(pageDirectory(), slot.RequestPath);
}
