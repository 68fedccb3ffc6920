#include "paging/client_line_dialogue.h"

#include "mail/client_connection.h"

bool ClientLineDialogue::isBusy() const
{
    return m_connection.isBusy() && !m_holding;
}

bool ClientLineDialogue::open(const QString& host, quint16 port)
{
    if (!m_holding && !m_connection.beginExchange()) {
        m_error = QStringLiteral("the mail client is busy");
        return false;
    }
    m_holding = true;
    m_connection.ReplyBuffer.clear();
    m_connection.ClientHost = host;
    m_connection.ClientPort = QString::number(port);
    m_connection.load();
    return true;
}

bool ClientLineDialogue::write(const QByteArray& bytes)
{
    if (m_connection.ClientWrite(bytes))
        return true;
    m_error = QStringLiteral("the connection to ") + m_connection.ClientHost + QStringLiteral(" could not be written");
    return false;
}

std::optional<QByteArray> ClientLineDialogue::readLine()
{
    if (!m_connection.WaitForReply(QByteArrayLiteral("\n"), 0)) {
        m_error = QStringLiteral("no reply from ") + m_connection.ClientHost + QStringLiteral(" within 60 seconds");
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
