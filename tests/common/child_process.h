#pragma once

#include <QProcess>

#include <sys/types.h>

// A program that a test starts. It ends with the test: destroying it
// terminates the program (and kills it when it does not end in time), and a
// test that crashes takes it along, so no peer outlives its test.
class ChildProcess : public QProcess
{
public:
    explicit ChildProcess(QObject* parent = nullptr);
    ~ChildProcess() override;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program in a process group of its own, and ending it ends
    // the whole group: for wrappers such as faketime, which run the real
    // program as their child and pass no signal on. Call before start().
    void runInOwnGroup() { m_ownGroup = true; }

    // Asks the program to end and waits at most graceMs for it, then kills it.
    void stop(int graceMs = 10000);

protected:
    void setupChildProcess() override;

private:
    void stopGroup(int graceMs);
    bool groupEnds(int waitMs) const;

    bool m_ownGroup = false;
    pid_t m_group = 0;
};
