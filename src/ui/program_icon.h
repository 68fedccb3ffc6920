#pragma once

#include <QIcon>

// The program's icon, from the PNG sizes built into the program: the windows
// show it without an icon theme and without Qt's SVG plugin, also when the
// program runs from its build tree.
QIcon programIcon();
