#pragma once

#include <QtGlobal>

// Writes all of the bytes to an open file descriptor, resuming after a
// signal or a partial write. False on an error (errno tells which).
bool writeAll(int descriptor, const char* bytes, qint64 count);
