#include "mail/client_connection.h"

#include "base/clock.h"
#include "base/event_log.h"
#include "base/setting_keys.h"
#include "base/settings.h"
#include "mail/tls_channel.h"
#include "platform/net/socket_errors.h"
#include "platform/system/message_boxes.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include <netdb.h>

namespace {

// How often a wait and a pending connection look at the clock when nothing else wakes them.
constexpr int recheckMs = 250;
// The exit code with which a wait's own loop is woken; any other code means the
// program asked every event loop to end.
constexpr int wokenCode = 0x4d41;

constexpr uchar telnetIac = 255;
constexpr uchar telnetSb = 250;
constexpr uchar telnetWill = 251;
constexpr uchar telnetWont = 252;
constexpr uchar telnetDo = 253;
constexpr uchar telnetDont = 254;
constexpr uchar optionTerminalType = 24;

qint64 nowSeconds()
{
    return appClock().now().toSecsSinceEpoch();
}

qint64 nowMs()
{
    return appClock().now().toMSecsSinceEpoch();
}

// Options that the connection takes on: binary, echo and terminal type.
bool acceptedOption(uchar option)
{
    return option == 0 || option == 1 || option == optionTerminalType;
}

QByteArray telnetCommand(uchar command, uchar option)
{
    QByteArray answer;
    answer.append(char(telnetIac)).append(char(command)).append(char(option));
    return answer;
}

// What the viewport shows for one received byte below 255 (the bell shows nothing).
QString displayOf(uchar byte)
{
    if (byte == 10 || byte == 13 || byte >= 32)
        return QString(QChar(byte));
    return QStringLiteral("^") + QChar(byte + 64);
}

} // namespace

ClientConnection::ClientConnection(QObject* parent) : QObject(parent), sockTelnet(0), m_connectWatch(new QTimer(this))
{
    m_connectWatch->setInterval(recheckMs);
    connect(m_connectWatch, &QTimer::timeout, this, &ClientConnection::checkConnectTimeout);
    connect(&sockTelnet, &SocketComponent::connected, this, &ClientConnection::onConnected);
    connect(&sockTelnet, &SocketComponent::connectFailed, this, [this](int, int error) { onConnectFailed(error); });
    connect(&sockTelnet, &SocketComponent::closedByPeer, this, &ClientConnection::onClosedByPeer);
    connect(&sockTelnet, &SocketComponent::readable, this, &ClientConnection::onReadable);
    connect(&sockTelnet, &SocketComponent::readyToWrite, this, &ClientConnection::writePending);
}

ClientConnection::~ClientConnection() = default;

void ClientConnection::load()
{
    m_host = ClientHost;
    m_secureFromStart = ClientTls;
    m_loaded = true;
    m_greeted = false;
    m_failure = {};
    m_tls.reset();
    m_pending.clear();
    if (m_programEnding) {
        fail(LineFailure::programEnding());
        return;
    }
    emit showRequested();
    refreshMenu();
    startConnecting();
}

void ClientConnection::unload()
{
    if (!m_loaded)
        return;
    if (isConnected()) {
        const int result = sockTelnet.disconnect();
        if (result != 0)
            ShowClientMessage(QStringLiteral("Unable to disconnect. Error ") + QString::number(result));
    } else if (m_connecting) {
        sockTelnet.disconnect();
    }
    stopConnectWatch();
    m_loaded = false;
    refreshMenu();
    emit unloaded();
    emit activity();
}

bool ClientConnection::validTarget() const
{
    static const QRegularExpression blankOrControl(QStringLiteral("[\\s\\x00-\\x1f]"));
    static const QRegularExpression portNumber(QStringLiteral("^[0-9]{1,5}$"));
    if (m_host.isEmpty() || m_host.contains(blankOrControl))
        return false;
    if (portNumber.match(ClientPort).hasMatch()) {
        const int port = ClientPort.toInt();
        return port > 0 && port < 65536;
    }
    return !ClientPort.isEmpty() && !ClientPort.contains(blankOrControl) &&
           getservbyname(ClientPort.toLatin1().constData(), "tcp") != nullptr;
}

void ClientConnection::startConnecting()
{
    sockTelnet.setBlocking(false);
    if (!validTarget()) {
        fail(LineFailure::invalidTarget());
        ShowClientMessage(QStringLiteral("The specified service name is invalid"));
        return;
    }
    sockTelnet.setRemoteHost(m_host);
    sockTelnet.setRemotePort(ClientPort);
    const int result = sockTelnet.connectToHost();
    if (result != 0) {
        fail(LineFailure::connectError(result));
        ShowClientMessage(QStringLiteral("Unable to connect to ") + m_host + QStringLiteral(".  Error ") +
                          QString::number(result));
        return;
    }
    // The connection time-out counts on the program's clock, like every other limit.
    m_connecting = true;
    m_connectStartMs = nowMs();
    m_connectWatch->start();
    connect(&appClock(), &Clock::moved, this, &ClientConnection::checkConnectTimeout, Qt::UniqueConnection);
    m_disconnectEnabled = true;
    m_busyPointer = true;
    m_viewport.clear();
    emit viewportAppended(QString(), true);
    setStatus(QStringLiteral("Connecting to ") + m_host + QStringLiteral("..."));
}

void ClientConnection::closeConnection()
{
    const int result = sockTelnet.disconnect();
    stopConnectWatch();
    if (result != 0) {
        ShowClientMessage(QStringLiteral("Unable to disconnect.  Error ") + QString::number(result));
        return;
    }
    setStatus(QStringLiteral("Disconnected"));
    refreshMenu();
    emit activity();
}

void ClientConnection::typeKey(char byte)
{
    if (!m_exchange && isConnected())
        ClientWrite(QByteArray(1, byte));
}

void ClientConnection::disconnectSocket()
{
    sockTelnet.disconnect();
    stopConnectWatch();
    refreshMenu();
    emit activity();
}

void ClientConnection::refreshMenu()
{
    m_disconnectEnabled = isConnected();
    m_busyPointer = false;
    emit stateChanged();
}

void ClientConnection::setStatus(const QString& text)
{
    m_status = text;
    emit stateChanged();
}

void ClientConnection::stopConnectWatch()
{
    m_connecting = false;
    m_connectWatch->stop();
    disconnect(&appClock(), &Clock::moved, this, &ClientConnection::checkConnectTimeout);
}

void ClientConnection::checkConnectTimeout()
{
    if (!m_connecting || nowMs() - m_connectStartMs < connectTimeoutMs)
        return;
    stopConnectWatch();
    sockTelnet.disconnect();
    fail(LineFailure::timedOut(connectTimeoutMs / 1000));
    ShowClientMessage(QStringLiteral("Unable to connect to ") + m_host);
    refreshMenu();
    emit activity();
}

void ClientConnection::onConnected()
{
    stopConnectWatch();
    setStatus(QStringLiteral("Connected to ") + m_host);
    refreshMenu();
    if (m_secureFromStart)
        beginTls();
    emit activity();
}

void ClientConnection::onConnectFailed(int error)
{
    stopConnectWatch();
    fail(LineFailure::connectError(error));
    ShowClientMessage(QStringLiteral("Unable to connect to ") + m_host + QStringLiteral(".  Error ") +
                      QString::number(error));
    refreshMenu();
    emit activity();
}

void ClientConnection::onClosedByPeer()
{
    stopConnectWatch();
    fail(LineFailure::closed());
    const int result = sockTelnet.disconnect();
    if (result != 0) {
        ShowClientMessage(QStringLiteral("Unable to disconnect.  Error ") + QString::number(result));
    } else {
        setStatus(QStringLiteral("Disconnected"));
        refreshMenu();
    }
    emit activity();
}

void ClientConnection::fail(const LineFailure& failure)
{
    if (!m_failure)
        m_failure = failure;
}

bool ClientConnection::writeTelnetAnswer(const QByteArray& answer)
{
    if (sockTelnet.write(answer) >= 0)
        return true;
    fail(LineFailure::broken(sockTelnet.lastError()));
    ShowClientMessage(QStringLiteral("An error occurred during the write.  Error ") +
                      QString::number(sockTelnet.lastError()));
    sockTelnet.disconnect();
    refreshMenu();
    return false;
}

void ClientConnection::onReadable()
{
    char buffer[readSize];
    const qint64 count = sockTelnet.read(buffer, readSize);
    if (count < 0) {
        ShowClientMessage(QStringLiteral("Unexpected error ") + QString::number(sockTelnet.lastError()) +
                          QStringLiteral(" while reading data"));
        return;
    }
    if (m_tls)
        receiveTls(buffer, count);
    else
        receive(buffer, count);
    emit activity();
}

void ClientConnection::receive(const char* bytes, qint64 count)
{
    QString display;
    if (m_exchange) {
        for (qint64 i = 0; i < count; ++i)
            receiveByte(uchar(bytes[i]), display);
    } else if (!receiveTelnet(bytes, count, display)) {
        return;
    }
    if (!display.isEmpty())
        appendToViewport(display);
}

void ClientConnection::receiveByte(uchar byte, QString& display)
{
    ReplyBuffer.append(char(byte));
    if (byte == 7)
        emit bell();
    else
        display += displayOf(byte);
}

bool ClientConnection::receiveTelnet(const char* bytes, qint64 count, QString& display)
{
    const auto byteAt = [bytes](qint64 at) { return uchar(bytes[at]); };
    // A command cut off by the end of the read is dropped: nothing beyond it is read.
    for (qint64 i = 0; i < count; ++i) {
        const uchar byte = byteAt(i);
        if (byte != telnetIac) {
            receiveByte(byte, display);
            continue;
        }
        if (++i >= count)
            break;
        const uchar command = byteAt(i);
        if (command == telnetIac) {
            display += QChar(telnetIac);
            continue;
        }
        if (command < telnetSb)
            continue;
        if (++i >= count)
            break;
        const uchar option = byteAt(i);
        QByteArray answer;
        if (command == telnetSb) {
            ++i;
            if (option == optionTerminalType)
                answer = QByteArray("\xff\xfa\x18\x00", 4) + QByteArray("dumb") + QByteArray("\xff\xf0", 2);
        } else if (command == telnetDo) {
            answer = telnetCommand(acceptedOption(option) ? telnetWill : telnetWont, option);
        } else if (command == telnetWill) {
            answer = telnetCommand(acceptedOption(option) ? telnetDo : telnetDont, option);
        }
        if (!answer.isEmpty() && !writeTelnetAnswer(answer))
            return false;
    }
    return true;
}

void ClientConnection::appendToViewport(const QString& text)
{
    const bool trim = m_viewport.size() + text.size() > viewportLimit;
    if (trim)
        m_viewport = m_viewport.right(viewportKeep);
    m_viewport += text;
    emit viewportAppended(text, trim);
}

bool ClientConnection::ClientWrite(const QByteArray& text)
{
    if (dialogueOver())
        return false;
    if (m_tls && isConnected()) {
        if (!m_tls->send(text)) {
            failTls();
            return false;
        }
        return flushTls();
    }
    if (sockTelnet.write(text) >= 0)
        return true;
    writeFailed();
    return false;
}

void ClientConnection::writeFailed()
{
    fail(LineFailure::broken(sockTelnet.lastError()));
    ShowClientMessage(QStringLiteral("An error occurred during the write.  Error ") +
                      QString::number(sockTelnet.lastError()));
    sockTelnet.disconnect();
    stopConnectWatch();
    refreshMenu();
    emit activity();
}

bool ClientConnection::writeLogin(const QByteArray& text)
{
    if (!m_greeted || (m_tls && !isEncrypted()))
        return false;
    return ClientWrite(text);
}

bool ClientConnection::isEncrypted() const
{
    return m_tls && m_tls->isUp() && isConnected();
}

bool ClientConnection::startTls()
{
    if (!isConnected())
        return false;
    // Nothing the server sent in the clear may pass for an answer given under TLS.
    ReplyBuffer.clear();
    beginTls();
    return waitUntil([this] { return isEncrypted(); });
}

void ClientConnection::beginTls()
{
    m_tls = std::make_unique<TlsChannel>();
    // A key that is missing, "blank" or empty names no authority: the default.
    const QString authority = ReadSetting(SettingKeys::tlsCaFile).trimmed();
    const bool none = authority.isEmpty() || authority == blankValue;
    if (!m_tls->start(m_host, none ? QString() : authority)) {
        failTls();
        return;
    }
    flushTls();
}

void ClientConnection::receiveTls(const char* bytes, qint64 count)
{
    QByteArray plain;
    const bool fine = m_tls->receive(QByteArray(bytes, int(count)), plain);
    // A failed handshake still sends its alert, so the server knows why.
    if (!flushTls())
        return;
    if (!fine) {
        failTls();
        return;
    }
    receive(plain.constData(), plain.size());
}

bool ClientConnection::flushTls()
{
    m_pending += m_tls->takeOutgoing();
    return writePending();
}

bool ClientConnection::writePending()
{
    while (!m_pending.isEmpty() && isConnected()) {
        const qint64 written = sockTelnet.write(m_pending);
        if (written < 0) {
            // The socket is full: the rest goes when it is ready to write.
            if (sockTelnet.lastError() == SocketErrors::wouldBlock)
                return true;
            writeFailed();
            return false;
        }
        m_pending.remove(0, int(written));
    }
    return true;
}

void ClientConnection::failTls()
{
    fail(LineFailure::secureConnection(m_tls->error(), m_tls->certificateRefused()));
    ShowClientMessage(QStringLiteral("The connection to ") + m_host + QStringLiteral(" could not be secured: ") +
                      m_tls->error());
    sockTelnet.disconnect();
    stopConnectWatch();
    refreshMenu();
    emit activity();
}

bool ClientConnection::WaitForReply(const QByteArray& expected, int lineMode)
{
    return WaitForAnyReply({expected}, lineMode) == 0;
}

int ClientConnection::WaitForAnyReply(const QList<QByteArray>& expected, int lineMode, QByteArray* line)
{
    // Never a wait inside another: the inner one would consume the outer one's reply.
    if (m_waiting)
        return -1;
    m_waiting = true;
    const auto reset = qScopeGuard([this] { m_waiting = false; });

    const qint64 start = nowSeconds();
    const auto expired = [start] { return nowSeconds() - start >= replyLimitSeconds; };
    int found = -1;
    int at = -1;
    for (;;) {
        for (int i = 0; i < expected.size(); ++i) {
            const int position = ReplyBuffer.indexOf(expected.at(i));
            if (position >= 0 && (at < 0 || position < at)) {
                found = i;
                at = position;
            }
        }
        if (found >= 0 || expired() || m_programEnding || !canReceive() || !waitForActivity())
            break;
    }
    if (found < 0 || expired()) {
        endDialogue();
        return -1;
    }
    if (lineMode == 1) {
        int end;
        while ((end = ReplyBuffer.indexOf('\n', at)) < 0) {
            if (expired() || m_programEnding || !canReceive() || !waitForActivity()) {
                endDialogue();
                return -1;
            }
        }
        if (line)
            *line = ReplyBuffer.mid(at, end + 1 - at);
        ReplyBuffer.remove(0, end + 1);
    }
    if (!letEventsRun()) {
        endDialogue();
        return -1;
    }
    return found;
}

void ClientConnection::endDialogue()
{
    fail(m_programEnding ? LineFailure::programEnding() : LineFailure::noAnswer(replyLimitSeconds));
    if (isConnected() || m_connecting) {
        sockTelnet.disconnect();
        stopConnectWatch();
        setStatus(QStringLiteral("Disconnected"));
        refreshMenu();
    }
    letEventsRun();
}

bool ClientConnection::waitUntil(const std::function<bool()>& done)
{
    if (m_waiting)
        return false;
    m_waiting = true;
    const auto reset = qScopeGuard([this] { m_waiting = false; });
    const qint64 start = nowSeconds();
    while (!done() && !m_programEnding && canReceive() && nowSeconds() - start < replyLimitSeconds) {
        if (!waitForActivity())
            break;
    }
    if (!done() || m_programEnding) {
        endDialogue();
        return false;
    }
    return true;
}

bool ClientConnection::waitForActivity()
{
    QEventLoop loop;
    const auto wake = [&loop] { loop.exit(wokenCode); };
    QTimer recheck;
    recheck.setSingleShot(true);
    connect(&recheck, &QTimer::timeout, &loop, wake);
    connect(this, &ClientConnection::activity, &loop, wake);
    connect(&appClock(), &Clock::moved, &loop, wake);
    recheck.start(recheckMs);
    if (loop.exec() == wokenCode)
        return true;
    m_programEnding = true;
    return false;
}

bool ClientConnection::letEventsRun()
{
    if (m_programEnding)
        return false;
    // A loop of its own rather than a plain pass, so that the program's end
    // during the pass is seen: the loop is then ended from outside.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(wokenCode); });
    if (loop.exec() == wokenCode)
        return true;
    m_programEnding = true;
    return false;
}

void ClientConnection::ShowClientMessage(const QString& text)
{
    messageBoxes().notify(messageTitle, text, MsgIcon::Exclamation);
    LogEvent(messageTitle + QStringLiteral(": ") + text);
}

bool ClientConnection::beginExchange()
{
    if (m_exchange)
        return false;
    m_exchange = true;
    emit stateChanged();
    return true;
}

void ClientConnection::endExchange()
{
    m_exchange = false;
    emit stateChanged();
}
