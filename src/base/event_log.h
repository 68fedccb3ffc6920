#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <limits>
#include <memory>

class ConsoleEcho;

// The event log of the main window: time-stamped lines, the newest 16000
// characters kept for the log box, each line also appended to the socket trace
// file while one is set. The box is told of changes at most once per pass of
// the event loop, so a burst of lines never slows the server down.
class EventLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int capacity = 16000;

    explicit EventLog(QObject* parent = nullptr);
    ~EventLog() override;

    void LogEvent(const QString& text);
    void LogSocketError(const QString& message, int errorNumber, const QString& peer, qint64 position);
    // Clear Window: empties the box; the trace file is not touched.
    void clear();
    QString text() const { return m_text.right(capacity); }

    // Positions count every character logged since the start, so that a view
    // can ask for what is new since it last looked.
    qint64 end() const { return m_end; }
    // Where the last Clear Window left the log (0 before the first).
    qint64 clearedAt() const { return m_clearedAt; }
    // The box's text logged after the position: at most its last capacity characters.
    QString textSince(qint64 position) const;

    // The trace file of the listening socket, asked for at every line.
    void setTraceFileSource(std::function<QString()> source) { m_traceFile = std::move(source); }
    // Headless mode also prints every line on standard output.
    void setEcho(bool on);

    // Shows control characters as "^" and a letter, so no outside text can forge a line.
    static QString printable(const QString& text);

signals:
    void lineAdded(const QString& line);
    void textChanged();

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    void scheduleChange();
    QString timeStamp();

    // Up to twice the capacity: trimming once it has doubled keeps each line's cost flat.
    QString m_text;
    qint64 m_end = 0;
    qint64 m_clearedAt = 0;
    // The stamp of the last line, formed again only when the second changes.
    qint64 m_stampSecond = std::numeric_limits<qint64>::min();
    QString m_stamp;
    std::function<QString()> m_traceFile;
    std::unique_ptr<ConsoleEcho> m_echo;
    QTimer m_change;
    // Connections to textChanged: the box is told only while someone listens.
    int m_changeWatchers = 0;
};

// The program's log, for modules that log without owning it.
EventLog& eventLog();
void setEventLog(EventLog* log);

inline void LogEvent(const QString& text)
{
    eventLog().LogEvent(text);
}
