#include "server/event_log.h"

#include "platform/app_identity.h"
#include "platform/clock.h"

#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
EventLog* installed = nullptr;
}

EventLog& eventLog()
{
    static EventLog fallback;
    return installed ? *installed : fallback;
}

void setEventLog(EventLog* log)
{
    installed = log;
}

EventLog::EventLog(QObject* parent) : QObject(parent) {}

QString EventLog::printable(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20)
            shown += QLatin1Char('^') + QChar(c.unicode() + 0x40);
        else if (c.unicode() == 0x7f)
            shown += QStringLiteral("^?");
        else
            shown += c;
    }
    return shown;
}

void EventLog::LogEvent(const QString& text)
{
    const QString line = timeStamp() + QLatin1Char(' ') + printable(text);

    const QString traceFile = m_traceFile ? m_traceFile() : QString();
    if (!traceFile.isEmpty()) {
        QFile trace(traceFile);
        if (trace.open(QIODevice::Append))
            trace.write((applicationTitle + QStringLiteral(" APP: ") + line + QStringLiteral("\r\n")).toUtf8());
    }

    m_text += line + QStringLiteral("\r\n");
    m_end += line.size() + 2;
    if (m_text.size() > 2 * capacity)
        m_text.remove(0, m_text.size() - capacity);
    // Flushed once per pass of the event loop (scheduleChange), not per line.
    if (m_echo)
        std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    emit lineAdded(line);
    scheduleChange();
}

QString EventLog::timeStamp()
{
    const QDateTime now = appClock().now();
    const int second = now.time().msecsSinceStartOfDay() / 1000;
    if (second != m_stampSecond || now.date() != m_stampDate) {
        m_stamp = now.toString(QStringLiteral("yy-MM-dd hh:mm:ss"));
        m_stampDate = now.date();
        m_stampSecond = second;
    }
    return m_stamp;
}

void EventLog::LogSocketError(const QString& message, int errorNumber, const QString& peer, qint64 position)
{
    LogEvent(message + QStringLiteral(": ") + QString::number(errorNumber) + QStringLiteral(" on client ") + peer +
             QStringLiteral(" at BYTE ") + QString::number(position));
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

void EventLog::scheduleChange()
{
    if (m_changePending)
        return;
    m_changePending = true;
    QTimer::singleShot(0, this, [this] {
        m_changePending = false;
        if (m_echo)
            std::fflush(stdout);
        emit textChanged();
    });
}
