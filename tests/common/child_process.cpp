#include "child_process.h"

#include <csignal>
#include <sys/prctl.h>

ChildProcess::~ChildProcess()
{
    stop();
}

void ChildProcess::stop(int graceMs)
{
    if (state() == NotRunning)
        return;
    terminate();
    if (waitForFinished(graceMs))
        return;
    kill();
    waitForFinished(5000);
}

void ChildProcess::setupChildProcess()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}
