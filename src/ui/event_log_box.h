#pragma once

#include "server/refresh_pacer.h"

#include <QObject>

class EventLog;
class QPlainTextEdit;

// Shows the event log in the main window's log box: what is new is appended
// and the oldest whole lines are dropped once the box holds more than the
// log's capacity, the newest line at the end and in view. The box is
// refreshed a few times a second at most, and not at all while it cannot be
// seen, so that a busy server does not spend its time laying out text.
class EventLogBox : public QObject
{
    Q_OBJECT
public:
    EventLogBox(EventLog& log, QPlainTextEdit* box);

    static constexpr int refreshIntervalMs = 200;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void logChanged();
    void refresh();
    bool canBeSeen() const;
    void clearBox();
    void append(QString text, bool cut);
    void dropOldestLines();
    void scrollToEnd();

    EventLog& m_log;
    QPlainTextEdit* m_box;
    RefreshPacer m_pacer;
    // The log's position up to which the box shows it, and the log's
    // characters (each line with its CR LF) that the box holds.
    qint64 m_shownEnd = 0;
    qint64 m_clearedAt = 0;
    qint64 m_shownCharacters = 0;
    // Whether the log has news the box has not shown, since it could not be seen.
    bool m_behind = true;
};
