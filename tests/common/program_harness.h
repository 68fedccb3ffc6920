#pragma once

// The whole program core in the test process: the server listening on
// 127.0.0.1 with its page directory, a small store and the main PIN 8642, on
// the fake clock of the test environment. Phones are sockets of the test,
// served by the test's own event loop.
#include "app/program_core.h"
#include "deck_check.h"
#include "demo_store_generator.h"
#include "engine_harness.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QHostAddress>
#include <QMap>

#include <functional>
#include <memory>

// A phone whose request runs while the test waits on something else: it
// connects, sends its request and collects the answer until the server closes.
class AsyncPhone : public QObject
{
public:
    AsyncPhone(int port, const QByteArray& request) : m_request(request)
    {
        connect(&m_socket, &QTcpSocket::connected, this, [this] { m_socket.write(m_request); });
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { answer += m_socket.readAll(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
            answer += m_socket.readAll();
            done = true;
            if (onFinished)
                onFinished();
        });
        m_socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    }
    QByteArray answer;
    bool done = false;
    std::function<void()> onFinished;

private:
    QTcpSocket m_socket;
    QByteArray m_request;
};

class ProgramHarness
{
public:
    static inline const QString mainPin = QStringLiteral("8642");

    explicit ProgramHarness(const QByteArray& extraMainSettings = {}, int maxClients = 50)
    {
        qRegisterMetaType<QProcess::ExitStatus>("QProcess::ExitStatus");
        QDir().mkpath(site());
        QFile::copy(qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/site/index.wml"),
                    site() + QStringLiteral("index.wml"));
        DemoStoreGenerator generator(env.path(QStringLiteral("store")), env.clock.now().date(), 1);
        generator.writeContacts(5);
        generator.writeEvents(6, 1);
        generator.writeTasks(3);
        generator.writeNotes(3);
        generator.writeMails(4);
        port = freeLocalPort();
        QByteArray settings = "[Main]\r\nLocal_Port=" + QByteArray::number(port) +
                              "\r\nWAP_Directory=" + site().toUtf8() + "\r\nPIN_Code=" + mainPin.toUtf8() + "\r\n" +
                              extraMainSettings + "[Store]\r\n";
        for (const char* folder : {"Contacts", "Calendar", "Tasks", "Notes", "Inbox"})
            settings += QByteArray(folder) + '=' + store(QString::fromLatin1(folder).toLower()).toUtf8() + "\r\n";
        env.writeSettings(settings);
        core = std::make_unique<ProgramCore>();
        setEventLog(&core->server.log());
        QObject::connect(&core->server.log(), &EventLog::lineAdded, &m_linesContext,
                         [this](const QString& line) { lines << line.mid(18); });
        core->server.setInitialMaxClients(maxClients);
        core->server.LoadSettings();
        core->server.listener().startListening();
    }
    ~ProgramHarness()
    {
        core.reset();
        setEventLog(nullptr);
    }

    WapServer& server() { return core->server; }
    QString site() const { return env.path(QStringLiteral("site/")); }
    QString store(const QString& folder) const { return env.path(QStringLiteral("store/") + folder); }
    void writeFile(const QString& path, const QByteArray& content) const
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A request as the phone sends it, answered over a socket bound to `from`.
    QByteArray ask(const QByteArray& request, const QString& from = QStringLiteral("127.0.0.1")) const
    {
        QTcpSocket phone;
        if (from != QLatin1String("127.0.0.1"))
            phone.bind(QHostAddress(from));
        phone.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (!QTest::qWaitFor([&] { return phone.state() == QAbstractSocket::ConnectedState; }, 5000))
            return "no connection";
        phone.write(request);
        return EngineHarness::readToClose(phone);
    }
    static QByteArray getRequest(const QByteArray& path)
    {
        return "GET " + path +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/vnd.wap.wml, image/jpeg, text/plain\r\n\r\n";
    }
    QByteArray get(const QByteArray& path, const QString& from = QStringLiteral("127.0.0.1")) const
    {
        return ask(getRequest(path), from);
    }
    std::unique_ptr<AsyncPhone> startGet(const QByteArray& path) const
    {
        return std::make_unique<AsyncPhone>(port, getRequest(path));
    }

    // Every file of the store with a digest of its content.
    QMap<QString, QByteArray> storeContent() const
    {
        QMap<QString, QByteArray> content;
        QDirIterator files(env.path(QStringLiteral("store")), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            file.open(QIODevice::ReadOnly);
            content[file.fileName()] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
        }
        return content;
    }
    QStringList pageFiles() const { return QDir(site()).entryList({QStringLiteral("*.tmp")}, QDir::Files); }
    int loggedCount(const QString& part) const
    {
        int count = 0;
        for (const QString& line : lines)
            count += line.contains(part) ? 1 : 0;
        return count;
    }

    TestEnvironment env;
    int port = 0;
    std::unique_ptr<ProgramCore> core;
    QStringList lines;

private:
    // Goes before the lines, so no line logged while the program ends reaches them.
    QObject m_linesContext;
};

// Whether an answer is a 200 with a well-formed deck of that card title.
inline bool isDeck(const QByteArray& answer, const QString& title = QString())
{
    if (!answer.startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/vnd.wap.wml\r\n") &&
        !answer.startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/vnd.wap.wml; charset=utf-8\r\n"))
        return false;
    const QByteArray body = bodyOf(answer);
    return deckProblem(body).isEmpty() && (title.isEmpty() || body.contains("title=\"" + title.toUtf8() + "\"") ||
                                           body.contains("title = \"" + title.toUtf8() + "\""));
}
