#pragma once

// A phone with a small receive buffer that reads only when told to: the
// server's answer to it fills the socket buffers and waits for room.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class SlowPhone
{
public:
    explicit SlowPhone(int port, int receiveBuffer = 4096)
    {
        m_descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::fcntl(m_descriptor, F_SETFL, O_NONBLOCK);
    }
    ~SlowPhone() { ::close(m_descriptor); }
    bool connected() const { return m_connected; }

    void send(const QByteArray& data) const
    {
        QCOMPARE(::send(m_descriptor, data.constData(), size_t(data.size()), 0), ssize_t(data.size()));
    }

    // Reads what has arrived, letting the server run in between, until the
    // condition holds or the server closes (at most 5 seconds); false after a close.
    bool readUntil(const std::function<bool()>& condition, QByteArray& received) const
    {
        char buffer[4096];
        const QDeadlineTimer deadline(5000);
        while (!condition() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            const ssize_t count = ::recv(m_descriptor, buffer, sizeof buffer, 0);
            if (count > 0)
                received.append(buffer, int(count));
            else if (count == 0 || errno != EAGAIN)
                return false;
        }
        return true;
    }

    // Reads at most a bite at a time, letting the server run in between,
    // until the server closes (at most 10 seconds).
    QByteArray readToClose(int bite) const
    {
        QByteArray received;
        QByteArray buffer(bite, Qt::Uninitialized);
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents();
            const ssize_t count = ::recv(m_descriptor, buffer.data(), size_t(bite), 0);
            if (count > 0)
                received.append(buffer.constData(), int(count));
            else if (count == 0 || errno != EAGAIN)
                return received;
        }
        qWarning("the server did not end the answer");
        return received;
    }

private:
    int m_descriptor = -1;
    bool m_connected = false;
};
