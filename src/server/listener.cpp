// Start and stop of the listening socket, element 0, and the PC's address.
#include "server/listener.h"

#include "base/app_identity.h"
#include "base/event_log.h"
#include "platform/net/host_address.h"
#include "platform/net/socket_component.h"
#include "platform/net/socket_errors.h"
#include "platform/system/message_boxes.h"
#include "server/phone_connections.h"
#include "server/server_controls.h"
#include "server/server_setup.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A whole number of the box, blanks trimmed, or -1.
int wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

void exclaim(const QString& text)
{
    messageBoxes().show(applicationTitle, text, MsgIcon::Exclamation);
}

// Ports below this one need CAP_NET_BIND_SERVICE (or the machine's
// net.ipv4.ip_unprivileged_port_start lowered).
constexpr int firstFreePort = 1024;

QString lowPortRefused(int port)
{
    return QStringLiteral("Port %1 is below %2 and needs the right to bind low ports, which this user lacks: choose "
                          "a port above %3 in the main window (Local_Port in the settings file), or see the manual "
                          "page (man quillmoor_wap)")
        .arg(port)
        .arg(firstFreePort)
        .arg(firstFreePort - 1);
}

} // namespace

Listener::Listener(PhoneConnections& connections, ServerSetup& setup, EventLog& log, ServerControlsModel& controls,
                   QObject* parent)
    : QObject(parent), m_connections(connections), m_setup(setup), m_log(log), m_controls(controls)
{
}

void Listener::toggleListening()
{
    if (m_connections.isListening())
        stopListening();
    else
        startListening();
}

void Listener::startListening()
{
    if (m_connections.isListening())
        return;
    m_listenFailure = ListenFailure::Setting;
    if (!takeMaxClients())
        return;
    const int port = wholeNumber(m_setup.localPort());
    if (port < 1 || port > 65535) {
        exclaim(QStringLiteral("The specified port number is invalid"));
        emit portFocusRequested();
        return;
    }
    if (!pageDirectoryUsable())
        return;
    listen(port);
    m_controls.RefreshServerControls();
}

// MaxClients from its box; never below the phones already counted.
bool Listener::takeMaxClients()
{
    const int maxClients = wholeNumber(m_setup.maxClients());
    if (maxClients < 0 || maxClients > 999) {
        exclaim(QStringLiteral("The specified maximum number of clients is invalid"));
        emit maxClientsFocusRequested();
        return false;
    }
    const qint16 active = m_connections.ActiveClients();
    if (maxClients < active) {
        m_connections.setMaxClients(active);
        m_setup.setMaxClients(QString::number(active));
    } else {
        m_connections.setMaxClients(qint16(maxClients));
    }
    return true;
}

bool Listener::pageDirectoryUsable()
{
    const QFileInfo folder(m_setup.pageDirectory().trimmed());
    if (!folder.isDir()) {
        exclaim(QStringLiteral("The WAP page directory does not exist: ") + m_setup.pageDirectory().trimmed());
        return false;
    }
    if (QDir(folder.canonicalFilePath()).isRoot()) {
        exclaim(QStringLiteral("The WAP page directory must not be the root of the file system."));
        return false;
    }
    return true;
}

void Listener::listen(int port)
{
    SocketComponent& listener = m_connections.listener();
    listener.setBlocking(false);
    const QString address = m_setup.localAddress().trimmed();
    listener.setLocalAddress(address);
    listener.setKeepAlive(false);
    listener.setLocalPort(port);
    if (listener.listen() != 0) {
        explainFailure(listener.lastError(), port);
        return;
    }
    m_listenFailure = ListenFailure::None;
    m_log.LogEvent(QStringLiteral("Listening on ") + address + QLatin1Char(':') + QString::number(port));
    logAllowedPeers();
}

void Listener::explainFailure(int error, int port)
{
    // A port in use or an address not yet up may mend itself; the right to a low port does not.
    const bool lowPort = error == SocketErrors::accessDenied && port < firstFreePort;
    m_listenFailure = lowPort ? ListenFailure::Setting : ListenFailure::Network;
    if (error == SocketErrors::addressInUse) {
        exclaim(QStringLiteral("Another application is already listening on this port"));
    } else if (error == SocketErrors::addressNotAvailable) {
        const QString detected = GetLocalAddress();
        exclaim(QStringLiteral("IP address not used by this PC.   Detected IP address is:") + detected);
        m_setup.setLocalAddress(detected);
    } else if (lowPort) {
        exclaim(lowPortRefused(port));
    } else {
        messageBoxes().show(applicationTitle, QStringLiteral("An unexpected error occurred (Error ") +
                                                  QString::number(error) + QLatin1Char(')'));
    }
}

void Listener::stopListening()
{
    if (!m_connections.isListening())
        return;
    m_connections.listener().disconnect();
    m_log.LogEvent(QStringLiteral("Stopped listening"));
    m_controls.RefreshServerControls();
}

// What of the allowed list cannot be used, said when listening starts.
void Listener::logAllowedPeers()
{
    const AllowedPeers& peers = m_connections.allowedPeers();
    for (const QString& entry : peers.invalidEntries())
        m_log.LogEvent(QStringLiteral("Allowed_Peers: ") + entry +
                       QStringLiteral(" is no IPv4 address or network and is left out"));
    if (peers.allowsNone())
        m_log.LogEvent(QStringLiteral("Allowed_Peers names no valid address: every connection is refused"));
}

QString Listener::GetLocalAddress()
{
    const HostAddress::Result found = HostAddress::detect();
    if (found.failure == QLatin1String("hostname"))
        messageBoxes().show(applicationTitle,
                            QStringLiteral("Windows Sockets error ") + QString::number(found.errorNumber) +
                                QStringLiteral(" has occurred. Unable to successfully get Host Name."));
    else if (found.failure == QLatin1String("resolve"))
        messageBoxes().show(applicationTitle, QStringLiteral("Windows Sockets are not responding. Unable to "
                                                             "successfully get Host Name."));
    return found.address;
}

void Listener::applyTraceOptions(bool tracing, int level, const QString& file)
{
    SocketTrace& trace = m_connections.listener().trace();
    trace.setLevel(level);
    trace.setFile(file);
    trace.setEnabled(tracing);
}
