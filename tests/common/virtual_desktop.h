#pragma once

#include "child_process.h"

#include <QString>

// An X display of the test's own (Xvfb) with a window manager (openbox), for
// what the offscreen platform cannot show: which window the desktop activates
// and where the keyboard focus stays. Both programs end with the test.
class VirtualDesktop
{
public:
    // Starts the display and the window manager; the reason when it did not.
    QString start();
    // ":N", for DISPLAY.
    QString display() const { return m_display; }

private:
    ChildProcess m_server;
    ChildProcess m_manager;
    QString m_display;
};
