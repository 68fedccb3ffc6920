#pragma once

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

// Parses the arguments; prints help, version or an error and gives the exit
// status in *exitCode when the program is to end at once.
bool parseProgramOptions(const QStringList& arguments, ProgramOptions& options, int* exitCode);
