#pragma once

#include "test_support.h"
#include "wml_compiler.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The far end of the client connection in a test: a server on 127.0.0.1 that
// records what it receives and sends what the test tells it to.
class ScriptedPeer
{
public:
    ScriptedPeer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] {
                received += socket->readAll();
                if (onReceived)
                    onReceived();
            });
            if (onConnected)
                onConnected();
        });
    }

    QString port() const { return QString::number(m_server.serverPort()); }
    void send(const QByteArray& bytes)
    {
        socket->write(bytes);
        socket->flush();
    }
    // Sends the text after what is still pending: whole (`pieceSize` 0) or
    // cut into pieces of that many bytes sent a few milliseconds apart.
    void sendInPieces(const QByteArray& text, int pieceSize)
    {
        if (pieceSize <= 0) {
            send(text);
            return;
        }
        m_pieceSize = pieceSize;
        m_pending += text;
        if (!m_sending)
            sendPiece();
    }
    // Drops the pieces not sent yet.
    void dropPending() { m_pending.clear(); }

    QTcpSocket* socket = nullptr;
    QByteArray received;
    std::function<void()> onConnected;
    std::function<void()> onReceived;

private:
    void sendPiece()
    {
        m_sending = !m_pending.isEmpty();
        if (!m_sending || !socket)
            return;
        send(m_pending.left(m_pieceSize));
        m_pending.remove(0, m_pieceSize);
        // The socket is the context: no piece is sent after the peer is gone.
        QTimer::singleShot(2, socket, [this] { sendPiece(); });
    }

    QTcpServer m_server;
    QByteArray m_pending;
    bool m_sending = false;
    int m_pieceSize = 0;
};

// A listening port that accepts no connection: its queue is full, so a
// connection to it stays pending (the peer of an unreachable server).
class SilentPort
{
public:
    SilentPort()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 0);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The one connection that a queue of length 0 holds; later ones wait.
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~SilentPort()
    {
        ::close(m_filler);
        ::close(m_listener);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    QString port() const { return QString::number(m_port); }

private:
    int m_listener = -1;
    int m_filler = -1;
    int m_port = 0;
};

// Records the message boxes and counts those that would wait for a person.
class CountingBoxes : public RecordingMessageBoxes
{
public:
    MsgAnswer ask(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons) override
    {
        ++asked;
        return RecordingMessageBoxes::ask(title, text, icon, buttons);
    }
    int asked = 0;
};

// A POP3 server played by the test: fixed answers, the commands it was sent
// recorded, and every answer cut into pieces of `pieceSize` bytes sent a few
// milliseconds apart (0 sends each answer whole). From the step named by
// `silentFrom` on ("greeting", or a command such as "PASS") it answers
// nothing more.
class ScriptedPop3
{
public:
    explicit ScriptedPop3(QList<QByteArray> mails = {}) : mails(std::move(mails))
    {
        peer.onConnected = [this] {
            m_silent = silentFrom == "greeting";
            if (!m_silent)
                peer.sendInPieces("+OK ready\r\n", pieceSize);
        };
        peer.onReceived = [this] { takeCommands(); };
    }

    QString address() const { return QStringLiteral("127.0.0.1:") + peer.port(); }

    ScriptedPeer peer;
    QList<QByteArray> mails;
    QByteArray password = "right";
    QByteArray quitAnswer = "+OK Logging out.\r\n";
    QList<QByteArray> commands;
    int pieceSize = 0;
    QByteArray silentFrom;
    // The CAPA answer's lines; none: CAPA is an unknown command.
    QList<QByteArray> capabilities;

private:
    void takeCommands()
    {
        int end;
        while ((end = peer.received.indexOf("\r\n")) >= 0) {
            const QByteArray command = peer.received.left(end);
            peer.received.remove(0, end + 2);
            commands << command;
            m_silent = m_silent || command.split(' ').value(0) == silentFrom;
            if (!m_silent)
                peer.sendInPieces(answerTo(command), pieceSize);
        }
    }

    QByteArray answerTo(const QByteArray& command) const
    {
        const QList<QByteArray> words = command.split(' ');
        if (command == "CAPA" && !capabilities.isEmpty())
            return "+OK\r\n" + capabilities.join("\r\n") + "\r\n.\r\n";
        if (words.value(0) == "USER")
            return "+OK\r\n";
        if (words.value(0) == "PASS")
            return words.value(1) == password ? "+OK Logged in.\r\n" : "-ERR [AUTH] Authentication failed.\r\n";
        if (command == "STAT")
            return "+OK " + QByteArray::number(mails.size()) + " 4242\r\n";
        if (command == "QUIT")
            return quitAnswer;
        if (words.value(0) == "TOP" && words.size() == 3) {
            const int index = words.value(1).toInt() - 1;
            if (index < 0 || index >= mails.size())
                return "-ERR There's no message " + words.value(1) + ".\r\n";
            QByteArray message = mails.at(index);
            message.replace("\r\n.", "\r\n..");
            return "+OK\r\n" + message + ".\r\n";
        }
        return "-ERR Unknown command.\r\n";
    }

    bool m_silent = false;
};
