#include "server/key_filter_gui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

KeyFilter::KeyFilter(const QString& allowed, bool beep, bool allowControlKeys, QObject* parent)
    : QObject(parent), m_allowed(allowed), m_beep(beep), m_allowControlKeys(allowControlKeys)
{
}

bool KeyFilter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace)
        return false;
    const bool control = text.isEmpty() || text.at(0).unicode() < 0x20 || (key->modifiers() & Qt::ControlModifier);
    if (control && (m_allowControlKeys || text.isEmpty()))
        return false;
    if (!control && text.size() == 1 && m_allowed.contains(text.at(0)))
        return false;
    if (m_beep)
        QApplication::beep();
    return true;
}

bool SelectOnFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return false;
}
