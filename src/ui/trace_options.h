#pragma once

#include <QString>

// The choices of the trace window, handed to the listening socket on OK.
struct TraceOptions
{
    bool tracing = false;
    qint16 level = 0;
    QString file;
};
