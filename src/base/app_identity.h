#pragma once

#include <QString>

// The application title heads every message box, the window caption and each
// line of the trace file.
inline const QString applicationTitle = QStringLiteral("Quillmoor Wap Server 1.7");
