#pragma once

#include "base/clock.h"
#include "platform/system/message_boxes.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>

// A clock that tests set by hand.
class FakeClock : public Clock
{
    Q_OBJECT
public:
    explicit FakeClock(const QDateTime& start = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 3)));
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& when);
    void advance(qint64 seconds) { set(m_now.addSecs(seconds)); }

private:
    QDateTime m_now;
};

// Moves a fake clock on by some seconds every few real milliseconds, so that
// the 60-second limits pass in a fraction of a second.
class ClockDriver
{
public:
    ClockDriver(FakeClock& clock, int secondsPerTick, int intervalMs = 10)
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer,
                         [&clock, secondsPerTick] { clock.advance(secondsPerTick); });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Records every message box and answers questions from a queue (No when empty).
class RecordingMessageBoxes : public MessageBoxes
{
public:
    struct Shown
    {
        QString title;
        QString text;
        MsgIcon icon;
        MsgButtons buttons;
        // The window that raised it (MessageOwnerScope), or nullptr.
        QObject* owner;
    };

    MsgAnswer ask(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons) override;
    void notify(const QString& title, const QString& text, MsgIcon icon) override;
    // Recorded as a question; the "Don't ask again" box reads as tickDontAskAgain.
    MsgAnswer askUnlessTold(const QString& title, const QString& text, bool& dontAskAgain) override;

    QStringList texts() const;
    std::vector<Shown> shown;
    std::deque<MsgAnswer> answers;
    bool tickDontAskAgain = false;
};

// A temporary folder holding this test's settings file and secret key; it
// installs the recording boxes and the fake clock for the test's lifetime.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString settingsFile() const { return path(QStringLiteral("quillmoor_wap.ini")); }
    // Writes the settings file from INI text.
    void writeSettings(const QByteArray& text) const;
    QByteArray settingsText() const;
    // A secret as another PC's key protects it: this one cannot open it.
    QString sealedElsewhere(const QString& plain) const;

    FakeClock clock;
    RecordingMessageBoxes boxes;

private:
    QTemporaryDir m_dir;
};

// A free TCP port of 127.0.0.1 at the moment of the call, below the range of
// the system's outgoing ports.
int freeLocalPort();

// Writes a file whole, making its folder first.
void writeWholeFile(const QString& path, const QByteArray& content);
// The bytes of a file, or "missing" when it cannot be read.
QByteArray fileOrMissing(const QString& path);

// A loopback address (127.0.x.y) whose TCP port `port` is free at the moment
// of the call, for a server on a fixed port (995, 465, 25) that tests running
// side by side must not share; empty when this user may not bind the port.
QString freeLoopbackAddress(int port);
