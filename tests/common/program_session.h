#pragma once

#include <QProcessEnvironment>
#include <QString>

// The program as this build made it (build/bin/quillmoor_wap).
QString builtProgram();

// The environment of a login without a display, as over SSH: no X11 or
// Wayland display and no Qt platform chosen. HOME and every XDG folder lie
// in `home`, so the program reads and writes nothing of the real user.
QProcessEnvironment sessionWithoutDisplay(const QString& home);
