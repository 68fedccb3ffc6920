#include "base/console_echo.h"

#include "base/byte_text.h"

#include <QAbstractEventDispatcher>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

ConsoleEcho::ConsoleEcho(int descriptor, QObject* parent) : QObject(parent), m_descriptor(descriptor)
{
    m_pending.reserve(batchBytes + 4096);
    m_timer.setSingleShot(true);
    m_timer.setInterval(batchMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &ConsoleEcho::flush);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &ConsoleEcho::flush);
}

ConsoleEcho::~ConsoleEcho()
{
    flush();
}

// The timer is not stopped by a flush: once started it fires at most every
// batchMilliseconds while lines come, and finds nothing left when the loop has waited.
void ConsoleEcho::append(const QString& line)
{
    if (m_closed)
        return;
    if (!m_timer.isActive())
        m_timer.start();
    ByteText::appendUtf8(m_pending, line);
    m_pending += '\n';
    if (m_pending.size() >= batchBytes)
        flush();
}

void ConsoleEcho::flush()
{
    if (m_pending.isEmpty())
        return;
    writeAll(m_pending.constData(), m_pending.size());
    // Emptied, not cleared: the reserved room is kept for the next batch.
    m_pending.resize(0);
}

// Blocks as a blocking standard output would while the reader is slow; any
// failure but an interruption ends the echo.
void ConsoleEcho::writeAll(const char* data, qint64 length)
{
    while (length > 0 && !m_closed) {
        const ssize_t written = ::write(m_descriptor, data, size_t(length));
        if (written > 0) {
            data += written;
            length -= written;
        } else if (written < 0 && errno == EAGAIN) {
            pollfd room{m_descriptor, POLLOUT, 0};
            m_closed = ::poll(&room, 1, -1) < 0 && errno != EINTR;
        } else {
            m_closed = written == 0 || errno != EINTR;
        }
    }
}
