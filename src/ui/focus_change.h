#pragma once

#include <QFocusEvent>

// Whether a box losing the focus means that the user left it for another
// control, by the keyboard or the mouse; not the window losing the focus, a
// popup opening (such as the box's own list), nor the focus being put back
// after a warning.
inline bool leftByUser(const QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
           reason == Qt::ShortcutFocusReason;
}
