#include "base/event_log.h"

#include "base/app_identity.h"
#include "base/clock.h"
#include "base/console_echo.h"
#include "base/installed_object.h"

#include <QFile>
#include <QMetaMethod>
#include <QStringBuilder>

#include <algorithm>

#include <unistd.h>

namespace {
InstalledObject<EventLog> installed;
}

EventLog& eventLog()
{
    return installed.get();
}

void setEventLog(EventLog* log)
{
    installed.install(log);
}

EventLog::EventLog(QObject* parent) : QObject(parent)
{
    m_change.setSingleShot(true);
    m_change.setInterval(0);
    connect(&m_change, &QTimer::timeout, this, &EventLog::textChanged);
}

EventLog::~EventLog() = default;

void EventLog::setEcho(bool on)
{
    m_echo = on ? std::make_unique<ConsoleEcho>(STDOUT_FILENO) : nullptr;
}

QString EventLog::printable(const QString& text)
{
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; };
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c.unicode() < 0x20)
            shown += QLatin1Char('^') % QChar(c.unicode() + 0x40);
        else if (c.unicode() == 0x7f)
            shown += QLatin1String("^?");
        else
            shown += c;
    }
    return shown;
}

void EventLog::LogEvent(const QString& text)
{
    const QString line = timeStamp() % QLatin1Char(' ') % printable(text);

    const QString traceFile = m_traceFile ? m_traceFile() : QString();
    if (!traceFile.isEmpty()) {
        QFile trace(traceFile);
        if (trace.open(QIODevice::Append))
            trace.write(QString(applicationTitle % QLatin1String(" APP: ") % line % QLatin1String("\r\n")).toUtf8());
    }

    m_text += line;
    m_text += QLatin1String("\r\n");
    m_end += line.size() + 2;
    if (m_text.size() > 2 * capacity)
        m_text.remove(0, m_text.size() - capacity);
    if (m_echo)
        m_echo->append(line);
    emit lineAdded(line);
    scheduleChange();
}

// The stamp is formed again only when the second changes; comparing moments
// needs no conversion to local time.
QString EventLog::timeStamp()
{
    const Clock& clock = appClock();
    const qint64 second = clock.nowMSecsSinceEpoch() / 1000;
    if (second != m_stampSecond) {
        m_stamp = clock.now().toString(QStringLiteral("yy-MM-dd hh:mm:ss"));
        m_stampSecond = second;
    }
    return m_stamp;
}

void EventLog::LogSocketError(const QString& message, int errorNumber, const QString& peer, qint64 position)
{
    LogEvent(message % QLatin1String(": ") % QString::number(errorNumber) % QLatin1String(" on client ") % peer %
             QLatin1String(" at BYTE ") % QString::number(position));
}

QString EventLog::textSince(qint64 position) const
{
    const qint64 kept = std::min<qint64>(m_text.size(), capacity);
    return m_text.right(int(std::clamp<qint64>(m_end - position, 0, kept)));
}

void EventLog::clear()
{
    m_text.clear();
    m_clearedAt = m_end;
    scheduleChange();
}

// A zero timer fires on the next pass of the event loop without posting an
// event; without a window to tell, nothing is scheduled.
void EventLog::scheduleChange()
{
    if (m_changeWatchers > 0 && !m_change.isActive())
        m_change.start();
}

void EventLog::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&EventLog::textChanged))
        ++m_changeWatchers;
}

void EventLog::disconnectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&EventLog::textChanged))
        --m_changeWatchers;
}
