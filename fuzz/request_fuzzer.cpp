// The whole road of a request through the running server on 127.0.0.1: the
// bytes of the input reach the request reader in pieces (the first byte is
// the piece length, 0 for one piece), then the parser, the dispatcher, the
// page handlers with the store and the sender. Checked for every input: the
// server stays up, a generated WML answer is complete and well-formed, no
// page file or open file is left, nothing outside the page directory (but
// the configured image) is answered or deleted.
#include "app/program_core.h"
#include "demo_store_generator.h"
#include "fuzz_support.h"
#include "platform/net/socket_component.h"
#include "platform/system/file_table.h"
#include "server/http_request.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray outsideMark = QByteArrayLiteral("QM-OUTSIDE-THE-PAGE-DIRECTORY");
const QByteArray settingsMark = QByteArrayLiteral("QM-SETTINGS-FILE");
const QStringList storeFolders = {"contacts", "calendar", "tasks", "notes", "inbox/new", "inbox/cur"};

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    requireThat(file.open(QIODevice::WriteOnly), "a fixture file cannot be written");
    file.write(content);
}

class RunningServer
{
public:
    RunningServer()
    {
        TestEnvironment& env = FuzzEnvironment::get().env;
        const QString site = env.path(QStringLiteral("site/"));
        QDir().mkpath(site);
        QFile::copy(QStringLiteral(QUILLMOOR_SOURCE_DIR "/site/index.wml"), site + QStringLiteral("index.wml"));
        writeFile(site + QStringLiteral("plain.txt"), "static text\r\n");
        writeFile(env.path(QStringLiteral("outside.txt")), outsideMark);
        writeFile(env.path(QStringLiteral("image.jpg")), "\xff\xd8\xff\xe0 image");
        DemoStoreGenerator generator(env.path(QStringLiteral("store")), QDate(2026, 12, 17), 1);
        generator.writeContacts(6);
        generator.writeEvents(8, 2);
        generator.writeTasks(4);
        generator.writeNotes(4);
        generator.writeMails(6);
        for (const QString& folder : storeFolders)
            m_storeFiles[folder] = QDir(store(folder)).entryList(QDir::Files);
        port = freeLocalPort();
        env.writeSettings("[Main]\r\nLocal_Port=" + QByteArray::number(port) + "\r\nWAP_Directory=" + site.toUtf8() +
                          "\r\nimage=" + env.path(QStringLiteral("image.jpg")).toUtf8() + "\r\nPIN_Code=8642\r\nMark=" +
                          settingsMark + "\r\n[Store]\r\nContacts=" + store("contacts").toUtf8() +
                          "\r\nCalendar=" + store("calendar").toUtf8() + "\r\nTasks=" + store("tasks").toUtf8() +
                          "\r\nNotes=" + store("notes").toUtf8() + "\r\nInbox=" + store("inbox").toUtf8() + "\r\n");
        core.server.setInitialMaxClients(50);
        core.server.LoadSettings();
        core.server.listener().startListening();
        requireThat(core.server.isListening(), "the server does not listen");
        m_site = site;
    }

    static QString store(const QString& folder)
    {
        return FuzzEnvironment::get().env.path(QStringLiteral("store/") + folder);
    }

    // Items that a fuzzed adding form saved are taken out again, so the store stays small.
    void restoreStore()
    {
        for (const QString& folder : storeFolders) {
            QDir dir(store(folder));
            for (const QString& name : dir.entryList(QDir::Files)) {
                if (!m_storeFiles[folder].contains(name))
                    dir.remove(name);
            }
        }
    }

    void requireUntouchedFiles() const
    {
        TestEnvironment& env = FuzzEnvironment::get().env;
        requireThat(fileContent(env.path(QStringLiteral("outside.txt"))) == outsideMark, "a file outside was changed");
        requireThat(QFile::exists(m_site + QStringLiteral("index.wml")) &&
                        QFile::exists(m_site + QStringLiteral("plain.txt")),
                    "a static file of the page directory was deleted");
        requireThat(QDir(m_site).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty(),
                    "a page file was left in the page directory");
    }

    // The element that took the newest connection, or 0.
    int newestConnection(quint32 after) const
    {
        for (int index = 1; index < int(core.server.connections().ClientSlots().size()); ++index) {
            if (core.server.connections().ClientSlots()[size_t(index)].Serial > after &&
                core.server.connections().socket(index).isConnected())
                return index;
        }
        return 0;
    }

    ProgramCore core;
    int port = 0;

private:
    QString m_site;
    QHash<QString, QStringList> m_storeFiles;
};

int connectPhone(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    requireThat(result == 0 || errno == EINPROGRESS, "the phone cannot connect");
    return fd;
}

int pendingBytes(int fd)
{
    int count = 0;
    return ::ioctl(fd, FIONREAD, &count) == 0 ? count : 0;
}

// Reads what has arrived; false once the server has closed the connection.
bool receive(int fd, QByteArray& answer)
{
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count > 0) {
            answer.append(buffer, int(count));
            continue;
        }
        return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// A 200 answer holds what its Content-Length names (nothing for a HEAD), a
// refusal a well-formed card; nothing from outside the page directory.
void checkAnswer(QByteArray answer, const QByteArray& request, bool pageError)
{
    // A form sent after leave to send it: the answer follows the leave.
    static const QByteArray leave = QByteArrayLiteral("HTTP/1.1 100 Continue\r\n\r\n");
    if (answer.startsWith(leave))
        answer.remove(0, leave.size());
    const bool refusal = answer.startsWith("HTTP/1.1 400 ") || answer.startsWith("HTTP/1.1 413 ") ||
                         answer.startsWith("HTTP/1.1 414 ") || answer.startsWith("HTTP/1.1 501 ");
    if (!answer.startsWith("HTTP/1.1 200 OK\r\n") && !refusal)
        return;
    const int end = answer.indexOf("\r\n\r\n");
    requireThat(end > 0, "an answer without the end of its header block");
    const QByteArray headers = answer.left(end + 2);
    const QByteArray body = answer.mid(end + 4);
    requireThat(headers.endsWith("\r\nConnection: close\r\n"), "an answer that does not say it closes");
    const int lengthAt = headers.indexOf("\r\nContent-Length: ");
    requireThat(lengthAt > 0, "an answer without Content-Length");
    const int lengthEnd = headers.indexOf("\r\n", lengthAt + 2);
    const int length = headers.mid(lengthAt + 18, lengthEnd - lengthAt - 18).toInt();
    const bool head = parseHttpRequest(request).method == HttpRequest::Method::Head;
    requireThat(body.size() == (head ? 0 : length), "the body length differs from Content-Length");
    requireThat(!body.contains(outsideMark) && !body.contains(settingsMark),
                "a file outside the page directory was answered");
    if (!head && headers.contains("\r\nContent-Type: text/vnd.wap.wml") && !pageError)
        requireWellFormedDeck(body, "answer");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment& fuzz = FuzzEnvironment::get();
    static RunningServer server;
    static int pageErrors = 0;
    static const bool counting = [] {
        QObject::connect(&server.core.server.log(), &EventLog::lineAdded, &server.core.server, [](const QString& line) {
            if (line.contains(QLatin1String(" not completed: ")) || line.contains(QLatin1String("could not be built")))
                ++pageErrors;
        });
        return true;
    }();
    Q_UNUSED(counting);
    if (size == 0)
        return 0;
    // Every input meets the PIN checks afresh: a lock of an earlier one has passed.
    fuzz.env.clock.advance(11 * 60);
    WapServer& wap = server.core.server;
    const int pieceLength = data[0] == 0 ? int(size) : data[0];
    const QByteArray request = fuzzBytes(data + 1, size - 1);
    const int errorsBefore = pageErrors;

    quint32 lastSerial = 0;
    for (const ClientSlot& slot : wap.connections().ClientSlots())
        lastSerial = qMax(lastSerial, slot.Serial);
    const int phone = connectPhone(server.port);
    int index = 0;
    requireThat(runUntil([&] { return (index = server.newestConnection(lastSerial)) != 0; }, 5000),
                "the server did not take the connection");
    const int serverSide = int(wap.connections().socket(index).handle());
    const quint32 serial = wap.connections().ClientSlots()[size_t(index)].Serial;
    const auto connectionOpen = [&] { return wap.servesConnection(index, serial); };

    QByteArray answer;
    for (int at = 0; at < request.size() && connectionOpen(); at += pieceLength) {
        const QByteArray piece = request.mid(at, pieceLength);
        if (::send(phone, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL) != piece.size())
            break;
        runUntil([&] { return !connectionOpen() || pendingBytes(serverSide) == 0; }, 5000);
        receive(phone, answer);
    }
    // The server answers and closes, or waits for the rest of a request that never comes.
    const bool ended = runUntil(
        [&] {
            const bool open = receive(phone, answer);
            if (!open)
                return true;
            const ClientSlot& slot = wap.connections().ClientSlots()[size_t(index)];
            return connectionOpen() && !slot.Dispatched && pendingBytes(serverSide) == 0;
        },
        5000);
    requireThat(ended, "the server neither answered nor waited for more");
    ::close(phone);
    requireThat(runUntil([&] { return !connectionOpen() && wap.connections().ActiveClients() == 0; }, 5000),
                "the server kept a closed connection");
    checkAnswer(answer, request, pageErrors != errorsBefore);
    requireThat(FileTable::openCount() == 0, "a file was left open");
    server.requireUntouchedFiles();
    server.restoreStore();
    fuzz.env.boxes.shown.clear();
    return 0;
}
