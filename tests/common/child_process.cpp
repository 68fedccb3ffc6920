#include "child_process.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

ChildProcess::~ChildProcess()
{
    stop();
}

void ChildProcess::stop(int graceMs)
{
    if (state() == NotRunning)
        return;
    signal(SIGTERM);
    if (waitForFinished(graceMs))
        return;
    signal(SIGKILL);
    waitForFinished(5000);
}

void ChildProcess::signal(int number)
{
    if (m_ownGroup)
        ::kill(-pid_t(processId()), number);
    else
        ::kill(pid_t(processId()), number);
}

void ChildProcess::setupChildProcess()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (m_ownGroup)
        ::setpgid(0, 0);
}
