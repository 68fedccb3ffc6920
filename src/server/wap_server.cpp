#include "server/wap_server.h"

#include "base/app_identity.h"
#include "platform/net/socket_component.h"
#include "platform/system/message_boxes.h"

#include <algorithm>

WapServer::WapServer(QObject* parent) : QObject(parent)
{
    m_log.setTraceFileSource([this] { return sockServer.empty() ? QString() : sockServer[0]->trace().file(); });
    connect(&m_setup, &ServerSetup::changed, this, &WapServer::onSetupChanged);
    createClientTable();
    onSetupChanged();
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
    m_freeFrom = 1;
    m_incomplete.clear();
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

namespace {

// Whether a box holds more than blanks, without making a trimmed copy.
bool hasText(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

} // namespace

void WapServer::onSetupChanged()
{
    m_setupComplete = hasText(m_setup.localAddress()) && hasText(m_setup.localPort()) &&
                      hasText(m_setup.maxClients()) && hasText(m_setup.pageDirectory());
    m_allowedPeers.setList(m_setup.allowedPeers());
    RefreshServerControls();
}

// Takes the state that the controls show; their texts are formed when the window asks.
void WapServer::RefreshServerControls()
{
    const ControlState next{isListening(), ActiveClients, m_setupComplete};
    if (next == m_controlState)
        return;
    m_controlState = next;
    emit controlsChanged();
}

ServerControls WapServer::controls() const
{
    ServerControls shown;
    shown.caption = applicationTitle;
    if (m_controlState.listening) {
        shown.listenCaption = QStringLiteral("Stop WAP Server");
        shown.listenEnabled = true;
        shown.setupEnabled = false;
    } else {
        shown.caption += QStringLiteral(" [Pause]");
        shown.listenCaption = QStringLiteral("Start WAP Server");
        shown.listenEnabled = m_controlState.complete;
        shown.setupEnabled = true;
    }
    shown.disconnectEnabled = m_controlState.activeClients >= 1;
    shown.caption += QStringLiteral(" [") + QString::number(m_controlState.activeClients) + QStringLiteral(" Clients]");
    return shown;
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
