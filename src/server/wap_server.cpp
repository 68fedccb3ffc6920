#include "server/wap_server.h"

#include "base/app_identity.h"
#include "platform/net/socket_component.h"
#include "platform/system/message_boxes.h"

WapServer::WapServer(QObject* parent)
    : QObject(parent), m_controls(m_setup,
                                  [this] {
                                      return ServerControlsModel::Served{isListening(), m_connections.ActiveClients()};
                                  }),
      m_connections(m_log, m_controls, m_reader, m_sender), m_headers(m_connections, m_setup, m_log),
      m_sender(m_connections, m_log, m_controls), m_dispatcher(m_connections, m_headers, m_sender, m_setup, m_log),
      m_reader(m_connections, m_dispatcher, m_headers, m_sender, m_log, m_controls),
      m_listener(m_connections, m_setup, m_log, m_controls)
{
    m_log.setTraceFileSource([this] { return m_connections.traceFile(); });
    connect(&m_controls, &ServerControlsModel::controlsChanged, this, &WapServer::controlsChanged);
    connect(&m_setup, &ServerSetup::changed, this, [this] { m_connections.setAllowedPeers(m_setup.allowedPeers()); });
}

WapServer::~WapServer() = default;

void WapServer::LoadSettings()
{
    m_connections.resetCounters(qint16(m_initialMaxClients));
    m_setup.showDefaults(m_initialMaxClients);
    m_setup.load();
    m_setup.setLocalAddress(m_setup.runAddress().isEmpty() ? m_listener.GetLocalAddress() : m_setup.runAddress());
    m_connections.createClientTable();
    RefreshServerControls();
    if ((m_setup.autoStart() || m_listenAtStart) && !isListening())
        m_listener.startListening();
    if (m_setup.autoStartPaging())
        emit pagingAutoStartRequested();
}

void WapServer::disconnectAllClients()
{
    if (messageBoxes().ask(applicationTitle, QStringLiteral("Are you sure you want to disconnect all clients?"),
                           MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    m_connections.dropConnected(QStringLiteral("Disconnect Button Clicked"));
    RefreshServerControls();
}
