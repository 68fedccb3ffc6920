#pragma once

class QWidget;

// Escape closes the window as its close box does; the window's own close
// handling decides what closing means (hiding, unloading, storing).
void closeOnEscape(QWidget* window);
