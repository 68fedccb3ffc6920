#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The program as this build made it (build/bin/quillmoor_wap).
QString builtProgram();

// Whether this machine keeps ports below 1024 (81 among them) for programs
// with the right to bind them.
bool lowPortsNeedRight();
// The command, run as a user without the right to bind ports below 1024: a
// root test drops that capability on the way in (setpriv).
QStringList withoutLowPortRight(const QStringList& command);

// The environment of a login without a display, as over SSH: no X11 or
// Wayland display and no Qt platform chosen. HOME and every XDG folder lie
// in `home`, so the program reads and writes nothing of the real user.
QProcessEnvironment sessionWithoutDisplay(const QString& home);

// A command run to its end.
struct CommandRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
    // The command and what it printed, for a failure message.
    QByteArray report;
};
CommandRun runCommand(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                      const QString& folder = QString(), int timeoutMs = 180000);

// A headless start on 127.0.0.1 as a user of `home` would make it.
struct HeadlessStart
{
    HeadlessStart(const QString& program, const QString& home) : program(program), home(home) {}

    QString program;
    QString home;
    // The settings file written for it: the XDG one of the home when empty.
    QString settingsFile;
    // Whether --settings names that file, or the program has to find it.
    bool namedSettings = false;
    // Lines of [Main] after the port, which is always written.
    QByteArray mainSettings;
};

// What the phone got for the menu deck, or why it got nothing.
struct MenuAnswer
{
    QByteArray answer;
    QByteArray failure;
};

// Starts the program, asks it for the menu deck and ends it.
MenuAnswer askForMenu(const HeadlessStart& start);
