#pragma once

#include "platform/system/message_boxes.h"

#include <functional>

// Headless message boxes: each becomes "title: text" on standard error; the
// boxes that would wait for a person also go to a sink (the event log).
// Questions are answered No, so nothing irreversible happens without a person.
class ConsoleMessageBoxes : public MessageBoxes
{
public:
    explicit ConsoleMessageBoxes(std::function<void(const QString&)> sink = {});
    MsgAnswer ask(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons) override;
    void notify(const QString& title, const QString& text, MsgIcon icon) override;

private:
    std::function<void(const QString&)> m_sink;
};
