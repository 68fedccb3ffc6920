#include "paging/client_line_dialogue.h"

#include "mail/client_connection.h"

bool ClientLineDialogue::isBusy() const
{
    return m_connection.isBusy() && !m_holding;
}

bool ClientLineDialogue::open(const QString& host, quint16 port, bool tls)
{
    if (!m_holding && !m_connection.beginExchange()) {
        m_error = QStringLiteral("the mail client is busy");
        m_errorLasts = false;
        return false;
    }
    m_holding = true;
    m_connection.ReplyBuffer.clear();
    m_connection.ClientHost = host;
    m_connection.ClientPort = QString::number(port);
    m_connection.ClientTls = tls;
    m_connection.load();
    return true;
}

bool ClientLineDialogue::startTls()
{
    if (m_connection.startTls())
        return true;
    noteError(QStringLiteral("did not complete the secure connection in time"));
    m_connection.disconnectSocket();
    return false;
}

bool ClientLineDialogue::isEncrypted() const
{
    return m_connection.isEncrypted();
}

void ClientLineDialogue::noteError(const QString& otherwise)
{
    const LineFailure& failure = m_connection.failure();
    m_error = failure ? failure.text : otherwise;
    m_errorLasts = failure.lasting();
}

bool ClientLineDialogue::write(const QByteArray& bytes)
{
    if (m_connection.ClientWrite(bytes))
        return true;
    noteError(QStringLiteral("could not be written to"));
    return false;
}

void ClientLineDialogue::noteGreeting()
{
    m_connection.noteGreeting();
}

bool ClientLineDialogue::writeLogin(const QByteArray& bytes)
{
    if (m_connection.writeLogin(bytes))
        return true;
    noteError(QStringLiteral("was not sent the password: the connection is not ready for it"));
    return false;
}

std::optional<QByteArray> ClientLineDialogue::readLine()
{
    if (!m_connection.WaitForReply(QByteArrayLiteral("\n"), 0)) {
        noteError(QStringLiteral("did not answer within %1 seconds").arg(ClientConnection::replyLimitSeconds));
        return std::nullopt;
    }
    QByteArray& buffer = m_connection.ReplyBuffer;
    const int end = buffer.indexOf('\n');
    QByteArray line = buffer.left(end);
    buffer.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

void ClientLineDialogue::close()
{
    m_connection.disconnectSocket();
    m_connection.unload();
    if (m_holding)
        m_connection.endExchange();
    m_holding = false;
}
