#pragma once

// Many phones at once, each one request on a connection of its own, driven
// by the Qt event loop over non-blocking sockets: the load test and the load
// benchmark send a mix of paths with it and compare every answer byte for
// byte with the one the server gave to a single phone.
#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QList>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class LoadDriver
{
public:
    struct Result
    {
        int served = 0;  // answers equal to the expected one
        int failed = 0;  // connections that broke or were refused
        int garbled = 0; // answers that differ from the expected one
        int unfinished = 0;
        qint64 elapsedMs = 0;
        QStringList problems; // the first few, for the report
        double rate() const { return elapsedMs > 0 ? served * 1000.0 / double(elapsedMs) : 0; }
    };

    LoadDriver(quint16 port, QList<QByteArray> paths) : m_port(port), m_paths(std::move(paths)) {}

    static QByteArray requestFor(const QByteArray& path)
    {
        return "GET " + path +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/vnd.wap.wml, image/jpeg\r\n"
               "Connection: close\r\n\r\n";
    }

    // The answers of a single phone, one path after the other: what every
    // answer under load must equal.
    bool learnAnswers(int timeoutMs)
    {
        for (const QByteArray& path : m_paths) {
            LoadDriver single(m_port, {path});
            single.m_expected.insert(path, QByteArray());
            single.m_learning = true;
            single.run(1, 1, timeoutMs);
            const QByteArray answer = single.m_learned.value(path);
            if (answer.isEmpty())
                return false;
            m_expected.insert(path, answer);
        }
        return true;
    }
    QByteArray expected(const QByteArray& path) const { return m_expected.value(path); }
    // For a peer whose answers carry the time (nginx): only the status line must be the same.
    void compareStatusOnly(bool on) { m_statusOnly = on; }

    // Sends `total` requests, the paths in turn, `concurrency` at a time.
    Result run(int total, int concurrency, int timeoutMs)
    {
        m_result = Result();
        m_total = total;
        m_started = 0;
        m_finished = 0;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < concurrency && m_started < m_total; ++i)
            startOne();
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        limit.start(timeoutMs);
        if (m_finished < m_total)
            m_loop.exec();
        m_result.elapsedMs = clock.elapsed();
        m_result.unfinished = m_total - m_finished;
        m_connections.clear();
        return m_result;
    }

private:
    struct Connection
    {
        int fd = -1;
        QByteArray path;
        QByteArray request;
        qint64 sent = 0;
        QByteArray answer;
        std::unique_ptr<QSocketNotifier> readable;
        std::unique_ptr<QSocketNotifier> writable;
        // A connection ends inside its notifier's signal: the notifiers go later.
        ~Connection()
        {
            for (std::unique_ptr<QSocketNotifier>* notifier : {&readable, &writable}) {
                if (*notifier) {
                    (*notifier)->setEnabled(false);
                    notifier->release()->deleteLater();
                }
            }
            if (fd >= 0)
                ::close(fd);
        }
    };

    void problem(const QString& text)
    {
        if (m_result.problems.size() < 5)
            m_result.problems << text;
    }

    bool sameAnswer(const QByteArray& answer, const QByteArray& expected) const
    {
        if (!m_statusOnly)
            return answer == expected;
        const int end = expected.indexOf("\r\n");
        return answer.contains("\r\n\r\n") && answer.startsWith(expected.left(end + 2));
    }

    void startOne()
    {
        const QByteArray path = m_paths.at(m_started % m_paths.size());
        ++m_started;
        auto connection = std::make_shared<Connection>();
        connection->path = path;
        connection->request = requestFor(path);
        connection->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connection->fd < 0 ||
            (::connect(connection->fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
             errno != EINPROGRESS)) {
            finish(connection, false, QStringLiteral("connect: ") + QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        m_connections.insert(connection.get(), connection);
        Connection* raw = connection.get();
        raw->writable = std::make_unique<QSocketNotifier>(raw->fd, QSocketNotifier::Write);
        raw->readable = std::make_unique<QSocketNotifier>(raw->fd, QSocketNotifier::Read);
        QObject::connect(raw->writable.get(), &QSocketNotifier::activated, raw->writable.get(),
                         [this, raw] { onWritable(raw); });
        QObject::connect(raw->readable.get(), &QSocketNotifier::activated, raw->readable.get(),
                         [this, raw] { onReadable(raw); });
    }

    void onWritable(Connection* raw)
    {
        const ssize_t count = ::send(raw->fd, raw->request.constData() + raw->sent,
                                     size_t(raw->request.size() - raw->sent), MSG_NOSIGNAL);
        if (count < 0 && errno != EAGAIN && errno != EINPROGRESS) {
            finish(m_connections.value(raw), false, QStringLiteral("send: ") + QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        raw->sent += qMax<ssize_t>(count, 0);
        if (raw->sent == raw->request.size())
            raw->writable->setEnabled(false);
    }

    void onReadable(Connection* raw)
    {
        char buffer[16384];
        for (;;) {
            const ssize_t count = ::recv(raw->fd, buffer, sizeof buffer, 0);
            if (count > 0) {
                raw->answer.append(buffer, int(count));
                continue;
            }
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            const bool closed = count == 0;
            finish(m_connections.value(raw), closed,
                   closed ? QString() : QStringLiteral("recv: ") + QString::fromLocal8Bit(strerror(errno)));
            return;
        }
    }

    void finish(const std::shared_ptr<Connection>& connection, bool answered, const QString& failure)
    {
        ++m_finished;
        if (!answered) {
            ++m_result.failed;
            problem(connection->path + ": " + failure);
        } else if (m_learning) {
            m_learned.insert(connection->path, connection->answer);
            ++m_result.served;
        } else if (sameAnswer(connection->answer, m_expected.value(connection->path))) {
            ++m_result.served;
        } else {
            ++m_result.garbled;
            problem(connection->path + ": answer of " + QString::number(connection->answer.size()) +
                    " bytes differs: " + QString::fromLatin1(connection->answer.left(120)));
        }
        m_connections.remove(connection.get());
        // The next phone starts from the event loop, so that failing connects never nest;
        // several phones that end in one pass must not start more than the total.
        if (m_started < m_total)
            QTimer::singleShot(0, &m_loop, [this] {
                if (m_started < m_total)
                    startOne();
            });
        else if (m_finished >= m_total)
            m_loop.quit();
    }

    quint16 m_port;
    QList<QByteArray> m_paths;
    QHash<QByteArray, QByteArray> m_expected;
    QHash<QByteArray, QByteArray> m_learned;
    bool m_learning = false;
    bool m_statusOnly = false;
    QHash<Connection*, std::shared_ptr<Connection>> m_connections;
    QEventLoop m_loop;
    Result m_result;
    int m_total = 0;
    int m_started = 0;
    int m_finished = 0;
};
