#pragma once

#include "child_process.h"

// A program that a test starts through a wrapper that forks (faketime runs
// the program as its child): it gets a process group of its own, and ending it
// ends the whole group, so neither the wrapper nor the program outlives the test.
class ProcessGroup : public ChildProcess
{
public:
    ProcessGroup();
    ~ProcessGroup() override;

    // Asks every process of the group to end, waits at most graceMs for the
    // wrapper, then kills whatever of the group is left.
    void stopGroup(int graceMs = 5000);

protected:
    void setupChildProcess() override;

private:
    // The group is named after the wrapper, which may end before its child.
    qint64 m_group = 0;
};
