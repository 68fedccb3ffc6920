#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

// The event log's lines on standard output (headless mode), written in
// batches: once 64 KiB have gathered, at most 10 ms after a line came, before
// the event loop waits and when the echo ends with the program. An
// output that can no longer be written (a pipe whose reader is gone) ends
// the echo, never the program.
class ConsoleEcho : public QObject
{
    Q_OBJECT
public:
    explicit ConsoleEcho(int descriptor, QObject* parent = nullptr);
    ~ConsoleEcho() override;

    void append(const QString& line);
    void flush();
    bool closed() const { return m_closed; }

    static constexpr int batchBytes = 64 * 1024;
    static constexpr int batchMilliseconds = 10;

private:
    void writeAll(const char* data, qint64 length);

    int m_descriptor;
    QByteArray m_pending;
    QTimer m_timer;
    bool m_closed = false;
};
