#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running program per settings file. The first start holds a lock on a
// file named after the settings file's path, in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the state folder); a later start finds it held
// and, through a local socket beside it, asks the running program to show
// its window. The lock is the system's (flock): it ends with the program
// however the program ends, even killed in the middle of taking it.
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
    ~SingleInstance() override;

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
    int m_lockDescriptor = -1;
    QLocalServer* m_server = nullptr;
};
