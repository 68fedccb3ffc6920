#include "ui/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QMargins frameOf(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// The window's own frame once the window manager has put it around the
// window; before that, the frame of another window of the program, which the
// same manager drew.
QMargins expectedFrame(const QWidget* window)
{
    const QMargins own = frameOf(window);
    if (!own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && !frameOf(other).isNull())
            return frameOf(other);
    }
    return own;
}

// Ordinary windows and dialogs; menus, lists and tips place themselves.
bool isOrdinaryWindow(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

} // namespace

void fitToAvailableArea(QWidget* window)
{
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen)
        screen = window->screen();
    const QRect area = screen->availableGeometry();
    const QMargins frame = expectedFrame(window);
    const QSize size = window->size().boundedTo(area.size().shrunkBy(frame)).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    // A window that the window manager is to place is left to it.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Moved))
        return;
    const QSize outer = size.grownBy(frame);
    const QPoint at = window->pos();
    const QPoint inside(qBound(area.left(), at.x(), qMax(area.left(), area.right() + 1 - outer.width())),
                        qBound(area.top(), at.y(), qMax(area.top(), area.bottom() + 1 - outer.height())));
    if (inside != at)
        window->move(inside);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window && isOrdinaryWindow(window)) {
            fitToAvailableArea(window);
            if (frameOf(window).isNull())
                m_unframed << window;
        }
    } else if (event->type() == QEvent::Expose && !m_unframed.isEmpty()) {
        framed(watched);
    }
    return false;
}

// A window is exposed once the window manager has framed it: it is fitted
// again with its real frame.
void ScreenFit::framed(QObject* window)
{
    for (int i = m_unframed.size() - 1; i >= 0; --i) {
        QWidget* widget = m_unframed.at(i);
        if (!widget) {
            m_unframed.removeAt(i);
        } else if (widget->windowHandle() == window) {
            m_unframed.removeAt(i);
            if (widget->isVisible())
                fitToAvailableArea(widget);
        }
    }
}
