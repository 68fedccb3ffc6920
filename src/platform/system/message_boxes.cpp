#include "base/installed_object.h"
#include "platform/system/console_message_boxes.h"

#include <cstdio>

namespace {
InstalledObject<MessageBoxes, ConsoleMessageBoxes> installed;
QObject* currentOwner = nullptr;
} // namespace

MessageBoxes& messageBoxes()
{
    return installed.get();
}

void setMessageBoxes(MessageBoxes* boxes)
{
    installed.install(boxes);
}

MessageOwnerScope::MessageOwnerScope(QObject* owner) : m_previous(currentOwner)
{
    currentOwner = owner;
}

MessageOwnerScope::~MessageOwnerScope()
{
    currentOwner = m_previous;
}

QObject* MessageOwnerScope::current()
{
    return currentOwner;
}

ConsoleMessageBoxes::ConsoleMessageBoxes(std::function<void(const QString&)> sink) : m_sink(std::move(sink)) {}

MsgAnswer ConsoleMessageBoxes::ask(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons)
{
    notify(title, text, icon);
    if (m_sink)
        m_sink(title + QStringLiteral(": ") + text);
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

void ConsoleMessageBoxes::notify(const QString& title, const QString& text, MsgIcon)
{
    std::fprintf(stderr, "%s\n", (title + QStringLiteral(": ") + text).toLocal8Bit().constData());
    std::fflush(stderr);
}
