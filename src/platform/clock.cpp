#include "platform/clock.h"

namespace {
Clock* installed = nullptr;
}

Clock& appClock()
{
    static SystemClock system;
    return installed ? *installed : system;
}

void setClock(Clock* replacement)
{
    installed = replacement;
}
