#pragma once

// A WapServer of the test process listening on 127.0.0.1, with a page
// directory of its own, driven by the test's event loop; real clients (curl,
// raw sockets) talk to it.
#include "base/event_log.h"
#include "platform/net/socket_component.h"
#include "server/wap_server.h"
#include "test_support.h"
#include "wml/notice_card.h"
#include "wml/wml_pages.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

class EngineHarness
{
public:
    explicit EngineHarness(const QByteArray& extraSettings = {}, int maxClients = 10)
    {
        qRegisterMetaType<QProcess::ExitStatus>("QProcess::ExitStatus");
        port = freeLocalPort();
        QDir().mkpath(site());
        env.writeSettings("[Main]\r\nLocal_Port=" + QByteArray::number(port) + "\r\nWAP_Directory=" + site().toUtf8() +
                          "\r\n" + extraSettings);
        setEventLog(&server.log());
        QObject::connect(&server.log(), &EventLog::lineAdded, &m_linesContext,
                         [this](const QString& line) { lines << line.mid(18); });
        server.dispatcher().setRoutes(RouteTable(wmlRoutes));
        server.headers().setNoticeCard(&Wml::noticeCard);
        server.setInitialMaxClients(maxClients);
        server.LoadSettings();
        server.listener().startListening();
    }
    ~EngineHarness() { setEventLog(nullptr); }

    // The page directory, ending with "/".
    QString site() const { return env.path(QStringLiteral("site/")); }
    QString sitePath(const QString& name) const { return site() + name; }
    void writeSiteFile(const QString& name, const QByteArray& content) const
    {
        QFile file(sitePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:") + QString::number(port) + path;
    }

    // Runs curl with the arguments (and --silent --include); its output, the
    // answer's header block and body, once it ends (at most 10 seconds).
    QByteArray curl(const QStringList& arguments)
    {
        QProcess process;
        QSignalSpy finished(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished));
        process.start(QStringLiteral("curl"), QStringList{QStringLiteral("--silent"), QStringLiteral("--include"),
                                                          QStringLiteral("--max-time"), QStringLiteral("10")} +
                                                  arguments);
        if (!process.waitForStarted(5000))
            qFatal("curl could not be started: install curl (scripts/packages/test.txt)");
        if (finished.isEmpty())
            finished.wait(11000);
        return process.readAllStandardOutput();
    }
    QByteArray get(const QString& path, const QStringList& extra = {}) { return curl(extra + QStringList{url(path)}); }

    // A raw client connected to the server, for requests that must be split or
    // malformed; it sends each piece in a segment of its own. `from` is
    // another loopback address to connect from (a phone of another address).
    std::unique_ptr<QTcpSocket> connectRaw(const QString& from = QString())
    {
        auto client = std::make_unique<QTcpSocket>();
        if (!from.isEmpty() && !client->bind(QHostAddress(from)))
            qWarning("raw client could not bind its address");
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        client->connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        if (!QTest::qWaitFor([&] { return client->state() == QAbstractSocket::ConnectedState; }, 5000))
            qWarning("raw client did not connect");
        return client;
    }
    // Waits until the server has taken a connection into that element.
    bool waitForTaken(int index = 1)
    {
        return QTest::qWaitFor(
            [&] {
                return index <= server.connections().LastSocketIndex() &&
                       server.connections().socket(index).isConnected();
            },
            5000);
    }
    // Sends a piece and gives the server a moment to take it before the next one.
    static void sendPiece(QTcpSocket& client, const QByteArray& piece)
    {
        client.write(piece);
        if (!QTest::qWaitFor([&] { return client.bytesToWrite() == 0; }, 5000))
            qWarning("piece not sent");
        QTest::qWait(50);
    }
    // Everything the server sends until it closes the connection (at most 10 seconds).
    static QByteArray readToClose(QTcpSocket& client)
    {
        QByteArray received;
        const bool closed = QTest::qWaitFor(
            [&] {
                received += client.readAll();
                return client.state() == QAbstractSocket::UnconnectedState;
            },
            10000);
        if (!closed)
            qWarning("the server did not close the connection");
        return received + client.readAll();
    }

    bool logged(const QString& text) const
    {
        for (const QString& line : lines) {
            if (line == text)
                return true;
        }
        return false;
    }
    int loggedCount(const QString& start) const
    {
        int count = 0;
        for (const QString& line : lines)
            count += line.startsWith(start) ? 1 : 0;
        return count;
    }
    bool waitForLog(const QString& text, int milliseconds = 5000)
    {
        return QTest::qWaitFor([&] { return logged(text); }, milliseconds);
    }

    TestEnvironment env;
    int port = 0;
    WapServer server;
    QStringList lines;

private:
    // Goes before the lines, so no line logged while the server ends reaches them.
    QObject m_linesContext;
};

// The body of an answer: what follows its header block.
inline QByteArray bodyOf(const QByteArray& answer)
{
    const int end = answer.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

inline QByteArray headersOf(const QByteArray& answer)
{
    const int end = answer.indexOf("\r\n\r\n");
    return end < 0 ? answer : answer.left(end + 4);
}

inline QByteArray okHeaders(const QByteArray& type, qint64 length)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
           "\r\nCache-Control: no-cache, must-revalidate\r\nPragma: no-cache\r\nContent-Length: " +
           QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
}

inline QByteArray notFoundHeaders(const QByteArray& type = "text/vnd.wap.wml")
{
    return "HTTP/1.1 404 Not found\r\nContent-Type: " + type +
           "\r\nCache-Control: no-cache, must-revalidate\r\nPragma: no-cache\r\nContent-Length: 0\r\n"
           "Connection: close\r\n\r\n";
}
