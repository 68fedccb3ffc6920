#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// What the command line asks for.
struct ProgramOptions
{
    QString settingsFile;
    bool headless = false;
    QString address;
    int maxClients = 10;
};

// The program's command line. It is read before any application object
// exists, so that help, the version and a mistyped option never need a
// display; only printing the usage needs a QCoreApplication.
class ProgramCommandLine
{
public:
    enum class Verdict
    {
        Run,
        ShowHelp,
        ShowVersion,
        Invalid
    };

    ProgramCommandLine();

    Verdict read(const QStringList& arguments);
    // Valid after read() answered Run.
    const ProgramOptions& options() const { return m_options; }
    // Prints what a verdict other than Run asks for and gives the exit
    // status: 0 for help and version, 2 for an invalid command line.
    int report(Verdict verdict) const;

private:
    Verdict invalid(const QString& reason);

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_settings;
    QCommandLineOption m_headless;
    QCommandLineOption m_address;
    QCommandLineOption m_maxClients;
    ProgramOptions m_options;
    QString m_problem;
};
