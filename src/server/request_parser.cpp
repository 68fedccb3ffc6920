// Splitting a complete request into its path, headers and body.
#include "base/plain_text.h"
#include "server/request_text.h"
#include "server/wap_server.h"

#include <QStringBuilder>

#include <cstring>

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

// The value of the last "Accept: " line after the request line, each line
// without its LF and the CR before it; `none` when there is no such line.
// The lines are looked at where they stand, not copied one by one.
QByteArray lastAcceptLine(const QByteArray& text, const QByteArray& none)
{
    static const QByteArray name = QByteArrayLiteral("Accept: ");
    QByteArray value = none;
    int start = text.indexOf('\n') + 1;
    while (start > 0 && start < text.size()) {
        const int lineFeed = text.indexOf('\n', start);
        const int next = lineFeed < 0 ? text.size() : lineFeed + 1;
        int end = lineFeed < 0 ? text.size() : lineFeed;
        if (end > start && text.at(end - 1) == '\r')
            --end;
        if (end - start >= name.size() &&
            std::memcmp(text.constData() + start, name.constData(), size_t(name.size())) == 0)
            value = text.mid(start + name.size(), end - start - name.size());
        start = next;
    }
    return value;
}

// One character a byte, a NUL byte included (fromLatin1 of a QByteArray stops at the first).
QString byteText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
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

// Where the body begins behind the empty line that ends the header lines; -1 without one.
int bodyStart(const QByteArray& text)
{
    if (text.startsWith("\r\n"))
        return 2;
    const int end = text.indexOf("\r\n\r\n");
    return end < 0 ? -1 : end + 4;
}

QByteArray headerLines(const QByteArray& text)
{
    const int start = bodyStart(text);
    return start < 0 ? text : text.left(start - 2);
}

// The bytes that the Content-Length names, or without one the first line: what
// follows (the CR LF that some old clients add) is not part of the body.
QByteArray postBody(const QByteArray& text, qint64 length)
{
    const int start = bodyStart(text);
    if (start < 0)
        return {};
    QByteArray rest = text.mid(start);
    return length >= 0 ? rest.left(int(qMin<qint64>(length, rest.size()))) : takeLine(rest);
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
    slot.AcceptTypes = lastAcceptLine(text, slot.AcceptTypes);
    text.clear();
    m_log.LogEvent(QLatin1String("Client ") % PlainText::Decimal(index).latin1() % QLatin1String(" requested ") %
                   maskedPins(path));
    slot.RequestPath = byteText(path);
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
    m_log.LogEvent(QLatin1String("Client ") % PlainText::Decimal(index).latin1() % QLatin1String(" requested ") %
                   maskedPins(path));
    if (!text.contains('\n')) {
        parseFailed(index);
        return;
    }
    takeLine(text);
    const QByteArray headers = headerLines(text);
    for (QByteArray rest = headers; !rest.isEmpty();) {
        const QByteArray line = takeLine(rest);
        // The colon belongs to the name; the blanks after it are not part of the list.
        if (line.startsWith("Accept:"))
            slot.AcceptTypes = line.mid(7).trimmed();
    }
    const QByteArray body = postBody(text, contentLength(headers));
    text.clear();
    slot.RequestPath = byteText(path);
    m_log.LogEvent(QStringLiteral("Client ") + QString::number(index) + QStringLiteral(" Post parameters: ") +
                   maskedPins(body));
    dispatchPost(index, body);
}
