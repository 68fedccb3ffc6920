#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <memory>
#include <vector>

class QTcpSocket;

// A proxy on the loopback between the program and a server: every byte each
// side sends is passed on and recorded, so a test sees what crossed the wire.
// It runs on the event loop of the test (the program's waits serve it too).
class WireRecorder : public QObject
{
    Q_OBJECT
public:
    struct Session
    {
        QByteArray fromClient;
        QByteArray fromServer;
    };

    // Forwards each connection to serverPort of serverAddress; listens on a
    // free port of 127.0.0.1, or where the last two say.
    explicit WireRecorder(quint16 serverPort, const QHostAddress& serverAddress = QHostAddress::LocalHost,
                          const QHostAddress& listenAddress = QHostAddress::LocalHost, quint16 listenPort = 0);
    ~WireRecorder() override;

    quint16 port() const { return m_listener.serverPort(); }
    // Every connection in the order they came.
    const std::vector<Session>& sessions() const { return m_sessions; }
    // All that the client sent, over every connection.
    QByteArray fromClient() const;

private:
    struct Pair;
    void onConnection();

    QTcpServer m_listener;
    QHostAddress m_serverAddress;
    quint16 m_serverPort;
    std::vector<Session> m_sessions;
    std::vector<std::unique_ptr<Pair>> m_pairs;
};
