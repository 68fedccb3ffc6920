#pragma once

#include <QDBusConnection>

// Tells the paging server whether the owner is away: the screen saver is on.
class ScreenSaverQuery
{
public:
    virtual ~ScreenSaverQuery() = default;
    virtual bool isActive() = 0;
};

// The desktop's screen saver through org.freedesktop.ScreenSaver GetActive on
// the session bus. No bus, no such service or no answer means not active.
class FreedesktopScreenSaver : public ScreenSaverQuery
{
public:
    explicit FreedesktopScreenSaver(const QDBusConnection& bus = QDBusConnection::sessionBus()) : m_bus(bus) {}
    bool isActive() override;

    // How long one question may take; the event loop runs meanwhile.
    static constexpr int replyLimitMs = 3000;

private:
    QDBusConnection m_bus;
};
