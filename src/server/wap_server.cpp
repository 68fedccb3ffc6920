#include "server/wap_server.h"

#include "platform/app_identity.h"
#include "platform/message_boxes.h"
#include "platform/socket_component.h"

WapServer::WapServer(QObject* parent) : QObject(parent)
{
    m_log.setTraceFileSource([this] { return sockServer.empty() ? QString() : sockServer[0]->trace().file(); });
    connect(&m_setup, &ServerSetup::changed, this, &WapServer::RefreshServerControls);
    createClientTable();
}

WapServer::~WapServer() = default;

bool WapServer::isListening() const
{
    return !sockServer.empty() && sockServer[0]->isListening();
}

void WapServer::createClientTable()
{
    sockServer.clear();
    ClientSlots.assign(1, ClientSlot());
    LastSocketIndex = 0;
    sockServer.push_back(createElement(0));
}

SocketComponent* WapServer::createElement(int index)
{
    auto* element = new SocketComponent(index, this);
    element->setBlocking(false);
    element->setKeepAlive(false);
    if (index > 0)
        element->setTrace(sockServer[0]->sharedTrace());
    connect(element, &SocketComponent::acceptRequest, this, &WapServer::onAcceptRequest);
    connect(element, &SocketComponent::connected, this, &WapServer::onConnected);
    connect(element, &SocketComponent::closedByPeer, this, &WapServer::onClosedByPeer);
    connect(element, &SocketComponent::readable, this, &WapServer::onReadable);
    connect(element, &SocketComponent::readyToWrite, this, &WapServer::onReadyToWrite);
    connect(element, &SocketComponent::acceptsPaused, this, &WapServer::onAcceptsPaused);
    connect(element, &SocketComponent::acceptsResumed, this, &WapServer::onAcceptsResumed);
    return element;
}

void WapServer::LoadSettings()
{
    MaxClients = qint16(m_initialMaxClients);
    LastSocketIndex = 0;
    ActiveClients = 0;
    m_setup.showDefaults(m_initialMaxClients);
    m_setup.load();
    m_setup.setLocalAddress(m_setup.runAddress().isEmpty() ? GetLocalAddress() : m_setup.runAddress());
    createClientTable();
    RefreshServerControls();
    if ((m_setup.autoStart() || m_listenAtStart) && !isListening())
        cmdListen_Click();
    if (m_setup.autoStartPaging())
        emit pagingAutoStartRequested();
}

void WapServer::RefreshServerControls()
{
    ServerControls next;
    next.caption = applicationTitle;
    const bool complete = !m_setup.localAddress().trimmed().isEmpty() && !m_setup.localPort().trimmed().isEmpty() &&
                          !m_setup.maxClients().trimmed().isEmpty() && !m_setup.pageDirectory().trimmed().isEmpty();
    if (isListening()) {
        next.listenCaption = QStringLiteral("Stop WAP Server");
        next.listenEnabled = true;
        next.setupEnabled = false;
    } else {
        next.caption += QStringLiteral(" [Pause]");
        next.listenCaption = QStringLiteral("Start WAP Server");
        next.listenEnabled = complete;
        next.setupEnabled = true;
    }
    next.disconnectEnabled = ActiveClients >= 1;
    next.caption += QStringLiteral(" [") + QString::number(ActiveClients) + QStringLiteral(" Clients]");
    m_controls = next;
    emit controlsChanged();
}

void WapServer::cmdDisconnect_Click()
{
    if (messageBoxes().ask(applicationTitle, QStringLiteral("Are you sure you want to disconnect all clients?"),
                           MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    for (int index = 1; index <= LastSocketIndex; ++index) {
        if (sockServer[size_t(index)]->isConnected())
            DropClient(index, QStringLiteral("Disconnect Button Clicked"), 0);
    }
    RefreshServerControls();
}
