#include "wire_recorder.h"

#include <QTcpSocket>

// One connection: the client's socket and the one to the server.
struct WireRecorder::Pair
{
    std::unique_ptr<QTcpSocket> client;
    QTcpSocket server;
};

WireRecorder::WireRecorder(quint16 serverPort, const QHostAddress& serverAddress, const QHostAddress& listenAddress,
                           quint16 listenPort)
    : m_serverAddress(serverAddress), m_serverPort(serverPort)
{
    m_listener.listen(listenAddress, listenPort);
    connect(&m_listener, &QTcpServer::newConnection, this, &WireRecorder::onConnection);
}

WireRecorder::~WireRecorder() = default;

QByteArray WireRecorder::fromClient() const
{
    QByteArray all;
    for (const Session& session : m_sessions)
        all += session.fromClient;
    return all;
}

void WireRecorder::onConnection()
{
    while (QTcpSocket* accepted = m_listener.nextPendingConnection()) {
        accepted->setParent(nullptr);
        const size_t index = m_sessions.size();
        m_sessions.emplace_back();
        auto pair = std::make_unique<Pair>();
        pair->client.reset(accepted);
        QTcpSocket* client = pair->client.get();
        QTcpSocket* server = &pair->server;
        // Bytes written before the server connection is up wait in its buffer.
        server->connectToHost(m_serverAddress, m_serverPort);
        connect(client, &QTcpSocket::readyRead, server, [this, index, client, server] {
            const QByteArray bytes = client->readAll();
            m_sessions[index].fromClient += bytes;
            server->write(bytes);
        });
        connect(server, &QTcpSocket::readyRead, client, [this, index, client, server] {
            const QByteArray bytes = server->readAll();
            m_sessions[index].fromServer += bytes;
            client->write(bytes);
        });
        connect(client, &QTcpSocket::disconnected, server, [server] { server->disconnectFromHost(); });
        connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        connect(server, &QTcpSocket::errorOccurred, client, [client] { client->disconnectFromHost(); });
        m_pairs.push_back(std::move(pair));
    }
}
