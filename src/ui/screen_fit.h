#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Makes a window no larger than the available area of its screen (and never
// smaller than its minimum size); a window that has a place of its own, or
// is already shown, is also moved into that area, its frame included.
void fitToAvailableArea(QWidget* window);

// Installed on the application, it fits every window as it opens, and once
// more when the window manager has put its frame around it.
class ScreenFit : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void framed(QObject* window);

    // Windows shown before their frame was known.
    QList<QPointer<QWidget>> m_unframed;
};
