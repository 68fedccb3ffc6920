#include "process_group.h"

#include <csignal>
#include <unistd.h>

ProcessGroup::ProcessGroup()
{
    connect(this, &QProcess::started, this, [this] { m_group = processId(); });
}

ProcessGroup::~ProcessGroup()
{
    stopGroup();
}

void ProcessGroup::stopGroup(int graceMs)
{
    const pid_t group = pid_t(m_group > 0 ? m_group : processId());
    if (group <= 0)
        return;
    ::kill(-group, SIGTERM);
    if (!waitForFinished(graceMs))
        kill();
    waitForFinished(1000);
    ::kill(-group, SIGKILL);
    m_group = 0;
}

void ProcessGroup::setupChildProcess()
{
    ChildProcess::setupChildProcess();
    ::setpgid(0, 0);
}
