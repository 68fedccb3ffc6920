// The IMAP reader against a server on 127.0.0.1 that answers with fuzzed
// replies: the greeting and the answer to each line the reader sends (its
// commands, and the lines after a "+" continuation) each take the next
// NUL-separated part of the input, in which every "~" stands for the tag of
// the command being answered (a part left out is never sent; a CAPABILITY
// answer that lists STARTTLS leads into a TLS handshake). The first byte
// picks the single mail (even) or the list (odd). Every deck must come out
// well-formed and the connection must be given back.
#include "fuzz_support.h"
#include "mail/client_connection.h"
#include "mail/pop3_reader.h"
#include "mail_test_support.h"
#include "platform/system/file_table.h"
#include "server/wap_server.h"

#include <QDir>

namespace {

// Answers each line the reader sends with the next reply; once the replies
// are used up, the server hangs up.
class ReplyingServer
{
public:
    ReplyingServer()
    {
        peer.onConnected = [this] { next(); };
        peer.onReceived = [this] {
            int end;
            while ((end = peer.received.indexOf('\n')) >= 0) {
                const QByteArray line = peer.received.left(end);
                peer.received.remove(0, end + 1);
                if (line.startsWith('A') && line.contains(' '))
                    tag = line.left(line.indexOf(' '));
                next();
            }
        };
    }
    void start(QList<QByteArray> parts)
    {
        replies = std::move(parts);
        peer.received.clear();
        tag = "*";
    }
    void next()
    {
        if (!peer.socket)
            return;
        if (replies.isEmpty()) {
            peer.socket->disconnectFromHost();
            return;
        }
        peer.send(replies.takeFirst().replace('~', tag));
    }

    ScriptedPeer peer;
    QList<QByteArray> replies;
    QByteArray tag;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment& fuzz = FuzzEnvironment::get();
    static ReplyingServer server;
    static ClientConnection connection;
    static WapServer wap;
    static Pop3Reader reader(connection, wap);
    static const QString page = fuzz.env.path(QStringLiteral("site/pop3.tmp"));
    static const bool ready = [] {
        QDir().mkpath(FuzzEnvironment::get().env.path(QStringLiteral("site")));
        wap.ClientSlots.resize(2);
        wap.ClientSlots[1].Serial = 7;
        return true;
    }();
    // The 60-second waits pass within a few milliseconds.
    static ClockDriver driver(fuzz.env.clock, 20, 1);
    Q_UNUSED(ready);
    if (size == 0)
        return 0;

    const bool list = data[0] & 1;
    server.start(fuzzBytes(data + 1, size - 1).split('\0'));
    RequestContext request;
    request.index = 1;
    request.serial = 7;
    request.peer = QStringLiteral("127.0.0.1");
    const QString address = QStringLiteral("imap://127.0.0.1:") + server.peer.port();
    if (list)
        reader.get_pop3(request, address, QStringLiteral("ann"), QStringLiteral("secret"), page, QStringLiteral("1"));
    else
        reader.get_pop3_mail(request, address, QStringLiteral("ann"), QStringLiteral("secret"), page,
                             QStringLiteral("1"), QStringLiteral("2"));
    requireWellFormedDeck(fileContent(page), list ? "get_pop3 (IMAP)" : "get_pop3_mail (IMAP)");
    requireThat(!connection.isBusy() && !connection.isLoaded(), "the client connection was not given back");
    requireThat(FileTable::openCount() == 0, "a page file was left open");
    QFile::remove(page);
    delete server.peer.socket;
    server.peer.socket = nullptr;
    fuzz.env.boxes.shown.clear();
    return 0;
}
