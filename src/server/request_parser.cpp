// The GET and POST entries: the request read in its slot, logged and handed to its route table.
#include "server/request_reader.h"

#include "base/event_log.h"
#include "base/plain_text.h"
#include "server/phone_connections.h"
#include "server/request_dispatcher.h"
#include "server/request_text.h"

#include <QStringBuilder>

namespace {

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

QByteArray indexPath(const QByteArray& path)
{
    return path == "/" ? QByteArrayLiteral("/index.wml") : path;
}

} // namespace

// The path of the request read in the slot, its Accept list kept for the
// content-type check, and the request logged.
void RequestReader::takeRequestPath(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    const HttpRequest& request = slot.Reader.request();
    const QByteArray path = indexPath(request.path);
    slot.AcceptTypes = request.accept;
    slot.HeadOnly = request.method == HttpRequest::Method::Head;
    slot.RequestText.clear();
    m_log.LogEvent(QLatin1String("Client ") % PlainText::Decimal(index).latin1() % QLatin1String(" requested ") %
                   maskedPins(path));
    slot.RequestPath = byteText(path);
}

void RequestReader::HandleGetRequest(int index)
{
    takeRequestPath(index);
    m_dispatcher.dispatchGet(index);
}

void RequestReader::PostCommand(int index)
{
    takeRequestPath(index);
    const QByteArray body = m_connections.ClientSlots()[size_t(index)].Reader.request().body;
    m_log.LogEvent(QStringLiteral("Client ") + QString::number(index) + QStringLiteral(" Post parameters: ") +
                   maskedPins(body));
    m_dispatcher.dispatchPost(index, body);
}
