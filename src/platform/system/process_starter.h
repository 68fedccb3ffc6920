#pragma once

#include <QString>
#include <QStringList>

// Starts a program as an independent process, without a command interpreter:
// the program receives exactly the arguments given, none of them interpreted.
class ProcessStarter
{
public:
    virtual ~ProcessStarter() = default;
    // False when the program could not be started; error then says why.
    virtual bool start(const QString& program, const QStringList& arguments, QString& error) = 0;
};

// The file that a start of the program runs: a bare name is looked for on
// the search path first and, when it is not there, in the current directory.
QString resolvedProgram(const QString& program);

// The real starter: QProcess::startDetached, after looking at the file that
// the start will run, so that a missing or non-executable program gets a
// clear reason.
class DetachedProcessStarter : public ProcessStarter
{
public:
    bool start(const QString& program, const QStringList& arguments, QString& error) override;
};
