#include "child_process.h"

#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

ChildProcess::ChildProcess(QObject* parent) : QProcess(parent)
{
    // The group keeps the number of its first program, which may end before the others.
    connect(this, &QProcess::started, this, [this] {
        if (m_ownGroup)
            m_group = pid_t(processId());
    });
}

ChildProcess::~ChildProcess()
{
    stop();
}

void ChildProcess::stop(int graceMs)
{
    if (m_ownGroup && m_group == 0)
        m_group = pid_t(processId());
    if (m_group > 0) {
        stopGroup(graceMs);
        return;
    }
    if (state() == NotRunning)
        return;
    terminate();
    if (waitForFinished(graceMs))
        return;
    kill();
    waitForFinished(5000);
}

void ChildProcess::stopGroup(int graceMs)
{
    ::kill(-m_group, SIGTERM);
    waitForFinished(graceMs);
    if (!groupEnds(graceMs)) {
        ::kill(-m_group, SIGKILL);
        waitForFinished(5000);
        groupEnds(5000);
    }
    m_group = 0;
}

// Whether every program of the group has ended within waitMs.
bool ChildProcess::groupEnds(int waitMs) const
{
    const int step = 20;
    for (int waited = 0; ::kill(-m_group, 0) == 0; waited += step) {
        if (waited >= waitMs)
            return false;
        QThread::msleep(step);
    }
    return true;
}

void ChildProcess::setupChildProcess()
{
    if (m_ownGroup)
        ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}
