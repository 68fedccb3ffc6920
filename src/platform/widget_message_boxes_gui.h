#pragma once

#include "platform/message_boxes.h"

class QWidget;

// Message boxes as dialogs of the windowed program.
class WidgetMessageBoxes : public MessageBoxes
{
public:
    explicit WidgetMessageBoxes(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }
    MsgAnswer ask(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons) override;
    void notify(const QString& title, const QString& text, MsgIcon icon) override;

private:
    QWidget* m_owner;
};
