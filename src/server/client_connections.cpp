// Taking, counting and dropping phone connections on the server socket array.
#include "server/wap_server.h"

#include "platform/socket_component.h"

#include <QFile>

void WapServer::onAcceptRequest(int, qintptr pending)
{
    takeConnection(pending);
}

int WapServer::takeConnection(qintptr pending)
{
    int index = 1;
    while (index <= LastSocketIndex && sockServer[size_t(index)]->isConnected())
        ++index;
    if (index > LastSocketIndex) {
        LastSocketIndex = qint16(index);
        ClientSlots.resize(size_t(index) + 1);
        sockServer.push_back(createElement(index));
    }
    sockServer[size_t(index)]->accept(pending);
    ResetClientSlot(ClientSlots, index);
    ClientSlots[size_t(index)].Serial = ++m_nextSerial;
    return index;
}

void WapServer::onConnected(int index)
{
    SocketComponent& element = *sockServer[size_t(index)];
    if (ActiveClients >= MaxClients) {
        m_log.LogEvent(QStringLiteral("Maximum number of clients exceeded, dropping #") + QString::number(index));
        element.disconnect();
        return;
    }
    ++ActiveClients;
    m_log.LogEvent(element.peerAddress() + QStringLiteral(" Connected on Index ") + QString::number(index) +
                   QStringLiteral(", Active Clients: ") + QString::number(ActiveClients));
    RefreshServerControls();
}

void WapServer::onClosedByPeer(int index)
{
    DropClient(index, QStringLiteral("Disconnect Event"));
    RefreshServerControls();
}

void WapServer::DropClient(int index, const QString& reason, int errorNumber)
{
    SocketComponent& element = *sockServer[size_t(index)];
    const QString handle = QString::number(element.handle());
    QString message;
    if (element.isConnected()) {
        message = QStringLiteral("Socket ") + QString::number(index) + QStringLiteral(" (handle = ") + handle +
                  QStringLiteral(") disconnected");
        element.disconnect();
        --ActiveClients;
    } else {
        message = QStringLiteral("******************* Socket ") + QString::number(index) +
                  QStringLiteral(" (handle = ") + handle + QStringLiteral(") previously disconnected");
    }
    if (!reason.isEmpty())
        message += QStringLiteral(": ") + reason;
    ClientSlot& slot = ClientSlots[size_t(index)];
    if (errorNumber != 0)
        m_log.LogSocketError(message, errorNumber, element.peerAddress(), slot.Position);
    else
        m_log.LogEvent(message);
    ResetClientSlot(ClientSlots, index);
    if (ActiveClients < 0)
        m_log.LogEvent(QStringLiteral("***************** Active Clients < 0 **************"));
}

void WapServer::onReadable(int index)
{
    // Requests are read by the protocol engine; until it takes them, the data
    // is consumed so the connection does not report it again.
    sockServer[size_t(index)]->readAvailable();
}

void WapServer::onReadyToWrite(int) {}
