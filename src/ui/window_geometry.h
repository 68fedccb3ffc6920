#pragma once

#include <QString>

class QWidget;

// The main window's size, place and state (maximised or not) between runs:
// the bytes of QWidget::saveGeometry in a file of the program's own state,
// replaced whole or not at all.
namespace WindowGeometry {

// The file of the program run with this settings file.
QString fileFor(const QString& settingsFile);
// Gives the window what the file holds; false when it holds nothing usable.
bool restore(QWidget* window, const QString& file);
bool save(const QWidget* window, const QString& file);

} // namespace WindowGeometry
