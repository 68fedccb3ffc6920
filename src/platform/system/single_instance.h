#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

// One running program per settings file. The first start holds a lock file
// named after the settings file's path, in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the state folder); a later start finds it held
// and, through a local socket beside it, asks the running program to show
// its window. The lock of a program that ended without letting go (a crash)
// is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim
    {
        Taken,
        HeldByAnother,
        // The lock file cannot be made (no folder, no right): the program
        // runs without the check.
        Unavailable
    };

    explicit SingleInstance(const QString& settingsFile, QObject* parent = nullptr);

    Claim claim();
    // The holder with a window hears later starts from now on (raiseRequested).
    bool listen();
    // A later start: asks the running program to show its window and waits a
    // few seconds for its answer; false when none answers (it runs headless).
    bool askToRaise();

    QString lockFile() const { return m_lockFile; }

signals:
    void raiseRequested();

private:
    void answer();

    QString m_lockFile;
    QString m_socket;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};
