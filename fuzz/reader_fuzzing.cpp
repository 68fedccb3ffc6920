#include "reader_fuzzing.h"

#include "client_slots_for_tests.h"
#include "fuzz_support.h"
#include "mail/client_connection.h"
#include "mail/pop3_reader.h"
#include "platform/system/file_table.h"
#include "server/wap_server.h"

#include <QDir>

ReplyingServer::ReplyingServer(bool tagged) : m_tagged(tagged)
{
    m_peer.onConnected = [this] { next(); };
    m_peer.onReceived = [this] {
        int end;
        while ((end = m_peer.received.indexOf('\n')) >= 0) {
            const QByteArray line = m_peer.received.left(end);
            m_peer.received.remove(0, end + 1);
            if (line.startsWith('A') && line.contains(' '))
                m_tag = line.left(line.indexOf(' '));
            next();
        }
    };
}

void ReplyingServer::start(QList<QByteArray> replies)
{
    m_replies = std::move(replies);
    m_peer.received.clear();
    m_tag = "*";
}

void ReplyingServer::drop()
{
    delete m_peer.socket;
    m_peer.socket = nullptr;
}

void ReplyingServer::next()
{
    if (!m_peer.socket)
        return;
    if (m_replies.isEmpty()) {
        m_peer.socket->disconnectFromHost();
        return;
    }
    QByteArray reply = m_replies.takeFirst();
    m_peer.send(m_tagged ? reply.replace('~', m_tag) : reply);
}

void ReaderFuzzing::read(const QString& server, bool list, const QString& position)
{
    FuzzEnvironment& fuzz = FuzzEnvironment::get();
    static ClientConnection connection;
    static WapServer wap;
    static Pop3Reader reader(connection, wap);
    static const QString page = fuzz.env.path(QStringLiteral("site/pop3.tmp"));
    static const bool ready = [] {
        QDir().mkpath(FuzzEnvironment::get().env.path(QStringLiteral("site")));
        ClientSlotsForTests::of(wap).resize(2);
        ClientSlotsForTests::of(wap)[1].Serial = 7;
        return true;
    }();
    // The 60-second waits pass within a few milliseconds.
    static ClockDriver driver(fuzz.env.clock, 20, 1);
    Q_UNUSED(ready);

    RequestContext request;
    request.index = 1;
    request.serial = 7;
    request.peer = QStringLiteral("127.0.0.1");
    if (list)
        reader.get_pop3(request, server, QStringLiteral("ann"), QStringLiteral("secret"), page, QStringLiteral("1"));
    else
        reader.get_pop3_mail(request, server, QStringLiteral("ann"), QStringLiteral("secret"), page,
                             QStringLiteral("1"), position);
    requireWellFormedDeck(fileContent(page), list ? "get_pop3" : "get_pop3_mail");
    requireThat(!connection.isBusy() && !connection.isLoaded(), "the client connection was not given back");
    requireThat(FileTable::openCount() == 0, "a page file was left open");
    QFile::remove(page);
    fuzz.env.boxes.shown.clear();
}
