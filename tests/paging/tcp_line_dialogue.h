#pragma once

#include "paging/line_dialogue.h"
#include "platform/clock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

// The line dialogue over a plain QTcpSocket, for driving the SMTP dialogue
// against a real server in tests. It keeps a transcript of every byte written.
class TcpLineDialogue : public LineDialogue
{
public:
    bool isBusy() const override { return false; }

    bool open(const QString& host, quint16 port) override
    {
        m_buffer.clear();
        m_socket.connectToHost(host, port);
        return true;
    }

    bool write(const QByteArray& bytes) override
    {
        written += bytes;
        if (m_socket.state() != QAbstractSocket::ConnectedState || m_socket.write(bytes) != bytes.size()) {
            m_error = m_socket.errorString();
            m_socket.abort();
            return false;
        }
        return true;
    }

    // Waits on appClock() for 60 s, woken by the socket and by the clock; a
    // real-time cap of a few seconds keeps every test bounded.
    std::optional<QByteArray> readLine() override
    {
        const QDateTime deadline = appClock().now().addSecs(60);
        QElapsedTimer cap;
        cap.start();
        while (!m_buffer.contains('\n')) {
            m_buffer += m_socket.readAll();
            if (m_buffer.contains('\n'))
                break;
            if (appClock().now() >= deadline || cap.elapsed() > 5000) {
                m_error = QStringLiteral("no reply within 60 seconds");
                return std::nullopt;
            }
            if (m_socket.state() == QAbstractSocket::UnconnectedState) {
                m_error = m_socket.errorString();
                return std::nullopt;
            }
            QEventLoop loop;
            QObject::connect(&m_socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
            QObject::connect(&m_socket, &QTcpSocket::stateChanged, &loop, &QEventLoop::quit);
            QObject::connect(&appClock(), &Clock::moved, &loop, &QEventLoop::quit);
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const int end = m_buffer.indexOf('\n');
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    }

    void close() override { m_socket.abort(); }
    QString errorText() const override { return m_error; }

    QByteArray written;

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
    QString m_error;
};
