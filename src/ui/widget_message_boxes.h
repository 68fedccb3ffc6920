#pragma once

#include "platform/system/message_boxes.h"

class QWidget;

// Message boxes as dialogs of the windowed program, each over the window that
// raised it (MessageOwnerScope) while that window is shown and not
// minimised, else over the main window.
class WidgetMessageBoxes : public MessageBoxes
{
public:
    explicit WidgetMessageBoxes(QWidget* mainWindow = nullptr) : m_mainWindow(mainWindow) {}
    void setMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }
    MsgAnswer ask(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons) override;
    void notify(const QString& title, const QString& text, MsgIcon icon) override;
    MsgAnswer askUnlessTold(const QString& title, const QString& text, bool& dontAskAgain) override;

private:
    QWidget* owner() const;

    QWidget* m_mainWindow;
};
