#pragma once

#include <QProcess>

// A program that a test starts. It ends with the test: destroying it
// terminates the program (and kills it when it does not end in time), and a
// test that crashes takes it along, so no peer outlives its test.
class ChildProcess : public QProcess
{
public:
    using QProcess::QProcess;
    ~ChildProcess() override;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Asks the program to end and waits at most graceMs for it, then kills it.
    void stop(int graceMs = 10000);

protected:
    void setupChildProcess() override;
};
