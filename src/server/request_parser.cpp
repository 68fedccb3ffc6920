// Splitting a complete request into its path, headers and body.
#include "server/request_text.h"
#include "server/wap_server.h"

namespace {

// The next line of the text, without its LF and the CR before it; the text keeps the rest.
QByteArray takeLine(QByteArray& text)
{
    const int end = text.indexOf('\n');
    QByteArray line = end < 0 ? text : text.left(end);
    text.remove(0, end < 0 ? text.size() : end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The value of every parameter named "pin" written as asterisks, one per
// character, and the rest as the phone typed it (escapes kept).
QString maskedPins(const QByteArray& text)
{
    QByteArray masked = text;
    for (int at = masked.indexOf("pin="); at >= 0; at = masked.indexOf("pin=", at + 4)) {
        if (at > 0 && masked[at - 1] != '?' && masked[at - 1] != '&')
            continue;
        const int start = at + 4;
        int end = masked.indexOf('&', start);
        if (end < 0)
            end = masked.size();
        masked.replace(start, end - start, QByteArray(end - start, '*'));
    }
    return RequestText::asSent(masked);
}

QByteArray indexPath(const QByteArray& path)
{
    return path == "/" ? QByteArrayLiteral("/index.wml") : path;
}

} // namespace

void WapServer::parseFailed(int index)
{
    DropClient(index, QStringLiteral("Error occurred while parsing the GET command"));
    RefreshServerControls();
}

void WapServer::HandleGetRequest(int index)
{
    ClientSlot& slot = ClientSlots[size_t(index)];
    QByteArray& text = slot.RequestText;
    const int blank = text.indexOf(' ', 4);
    if (blank < 0) {
        parseFailed(index);
        return;
    }
    const QByteArray path = indexPath(text.mid(4, blank - 4));
    text.remove(0, blank + 1);
    if (!text.contains('\n')) {
        parseFailed(index);
        return;
    }
    takeLine(text);
    while (!text.isEmpty()) {
        const QByteArray line = takeLine(text);
        if (line.startsWith("Accept: "))
            slot.AcceptTypes = line.mid(8);
    }
    m_log.LogEvent(QStringLiteral("Client ") + QString::number(index) + QStringLiteral(" requested ") +
                   maskedPins(path));
    slot.RequestPath = QString::fromLatin1(path);
    dispatchGet(index);
}

void WapServer::PostCommand(int index)
{
    ClientSlot& slot = ClientSlots[size_t(index)];
    QByteArray& text = slot.RequestText;
    const int blank = text.indexOf(' ', 5);
    if (blank < 0) {
        parseFailed(index);
        return;
    }
    const QByteArray path = indexPath(text.mid(5, blank - 5));
    text.remove(0, blank + 1);
    m_log.LogEvent(QStringLiteral("Client ") + QString::number(index) + QStringLiteral(" requested ") +
                   maskedPins(path));
    if (!text.contains('\n')) {
        parseFailed(index);
        return;
    }
    takeLine(text);
    QByteArray body;
    while (!text.isEmpty()) {
        if (!text.contains('\n')) {
            body = text;
            text.clear();
            continue;
        }
        const QByteArray line = takeLine(text);
        // The colon belongs to the name; the blanks after it are not part of the list.
        if (line.startsWith("Accept:"))
            slot.AcceptTypes = line.mid(7).trimmed();
    }
    slot.RequestPath = QString::fromLatin1(path);
    m_log.LogEvent(QStringLiteral("Client ") + QString::number(index) + QStringLiteral(" Post parameters: ") +
                   maskedPins(body));
    dispatchPost(index, body);
}
