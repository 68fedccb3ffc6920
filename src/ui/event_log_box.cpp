#include "ui/event_log_box.h"

#include "base/event_log.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

EventLogBox::EventLogBox(EventLog& log, QPlainTextEdit* box)
    : QObject(box), m_log(log), m_box(box), m_pacer(refreshIntervalMs, [this] { refresh(); })
{
    // The box only shows the log; an undo history would keep every line ever shown.
    m_box->setUndoRedoEnabled(false);
    m_box->window()->installEventFilter(this);
    connect(&m_log, &EventLog::textChanged, this, &EventLogBox::logChanged);
}

// Nothing is laid out for a box nobody can see; it catches up once it can be.
void EventLogBox::logChanged()
{
    if (canBeSeen())
        m_pacer.request();
    else
        m_behind = true;
}

bool EventLogBox::eventFilter(QObject*, QEvent* event)
{
    const bool shown = event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange;
    if (m_behind && shown && canBeSeen()) {
        m_behind = false;
        m_pacer.request();
    }
    return false;
}

bool EventLogBox::canBeSeen() const
{
    return m_box->isVisible() && !m_box->window()->isMinimized();
}

void EventLogBox::refresh()
{
    if (!canBeSeen()) {
        m_behind = true;
        return;
    }
    if (m_log.clearedAt() != m_clearedAt) {
        m_clearedAt = m_log.clearedAt();
        m_shownEnd = std::max(m_shownEnd, m_clearedAt);
        clearBox();
    }
    const QString added = m_log.textSince(m_shownEnd);
    const bool skipped = m_log.end() - m_shownEnd > added.size();
    m_shownEnd = m_log.end();
    if (added.isEmpty())
        return;
    if (skipped)
        clearBox();
    append(added, skipped);
    dropOldestLines();
    scrollToEnd();
}

void EventLogBox::clearBox()
{
    m_box->clear();
    m_shownCharacters = 0;
}

// After text the box never saw, the first line may begin in the middle: the
// box starts with the next one, unless that was the only line.
void EventLogBox::append(QString text, bool cut)
{
    const int nextLine = text.indexOf(QLatin1String("\r\n")) + 2;
    if (cut && nextLine < text.size())
        text.remove(0, nextLine);
    QTextCursor end(m_box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    m_shownCharacters += text.size();
}

// Each line of the box is a block standing for its text and the log's CR LF;
// the last block is the empty one after the newest line, which always stays.
// A newest line longer than the whole box keeps its end.
void EventLogBox::dropOldestLines()
{
    if (m_shownCharacters <= EventLog::capacity)
        return;
    QTextBlock block = m_box->document()->firstBlock();
    int removed = 0;
    while (m_shownCharacters > EventLog::capacity && block.next().next().isValid()) {
        m_shownCharacters -= block.length() + 1;
        removed += block.length();
        block = block.next();
    }
    if (m_shownCharacters > EventLog::capacity) {
        removed += int(m_shownCharacters - EventLog::capacity);
        m_shownCharacters = EventLog::capacity;
    }
    QTextCursor oldest(m_box->document());
    oldest.setPosition(removed, QTextCursor::KeepAnchor);
    oldest.removeSelectedText();
}

void EventLogBox::scrollToEnd()
{
    m_box->moveCursor(QTextCursor::End);
    m_box->verticalScrollBar()->setValue(m_box->verticalScrollBar()->maximum());
}
