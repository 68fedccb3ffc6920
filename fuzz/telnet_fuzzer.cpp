// The receive path of the client connection: bytes from a peer on 127.0.0.1
// arrive in one read; what reaches ReplyBuffer and which telnet answers go
// back are checked against the rules of the filter.
#include "fuzz_support.h"
#include "mail/client_connection.h"
#include "mail_test_support.h"

#include <QCoreApplication>

namespace {

constexpr int readSize = ClientConnection::readSize;
constexpr uchar iac = 255;

struct Expected
{
    QByteArray reply;
    QByteArray answers;
};

QByteArray command(uchar verb, uchar option)
{
    return QByteArray(1, char(iac)) + char(verb) + char(option);
}

// The filter's rules, for bytes that arrive in one read.
Expected expectedOf(const QByteArray& bytes)
{
    Expected expected;
    const auto at = [&bytes](int i) { return uchar(bytes.at(i)); };
    const auto accepted = [](uchar option) { return option == 0 || option == 1 || option == 24; };
    for (int i = 0; i < bytes.size(); ++i) {
        if (at(i) != iac) {
            expected.reply += bytes.at(i);
            continue;
        }
        if (++i >= bytes.size())
            break;
        const uchar verb = at(i);
        if (verb == iac || verb < 250)
            continue;
        if (++i >= bytes.size())
            break;
        const uchar option = at(i);
        if (verb == 250) {
            ++i;
            if (option == 24)
                expected.answers += QByteArray("\xff\xfa\x18\x00", 4) + "dumb" + QByteArray("\xff\xf0", 2);
        } else if (verb == 253) {
            expected.answers += command(accepted(option) ? 251 : 252, option);
        } else if (verb == 251) {
            expected.answers += command(accepted(option) ? 253 : 254, option);
        }
    }
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment& fuzz = FuzzEnvironment::get();
    static ScriptedPeer peer;
    static ClientConnection connection;
    static int reads = 0;
    static const bool counting = [] {
        QObject::connect(&connection.sockTelnet, &SocketComponent::readable, &connection, [] { ++reads; });
        return true;
    }();
    Q_UNUSED(counting);

    const QByteArray bytes = fuzzBytes(data, qMin<size_t>(size, readSize));
    if (bytes.isEmpty())
        return 0;
    const Expected expected = expectedOf(bytes);
    connection.ReplyBuffer.clear();
    peer.received.clear();
    peer.socket = nullptr;
    connection.ClientHost = QStringLiteral("127.0.0.1");
    connection.ClientPort = peer.port();
    connection.load();
    requireThat(runUntil([&] { return connection.isConnected() && peer.socket; }, 5000),
                "the client connection did not connect");

    const int readsBefore = reads;
    peer.send(bytes);
    requireThat(runUntil([&] { return reads > readsBefore; }, 5000), "the sent bytes were not read");
    runUntil([&] { return peer.received.size() >= expected.answers.size(); }, 2000);
    requireThat(connection.ReplyBuffer == expected.reply, "ReplyBuffer holds other bytes than the filter lets through");
    requireThat(peer.received == expected.answers, "the telnet answers differ from the rules");
    requireThat(connection.viewport().size() <= ClientConnection::viewportLimit, "the viewport outgrew its limit");

    connection.disconnectSocket();
    connection.unload();
    delete peer.socket;
    peer.socket = nullptr;
    fuzz.env.boxes.shown.clear();
    // A disconnected socket's notifiers are deleted later; deleted here, they
    // do not pile up by the hundred thousand for the exit handlers to free.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
