#pragma once

#include "child_process.h"
#include "dovecot_server.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>

// The program as a phone meets it: a temporary folder with its own settings
// file, page directory and store (demo items and a few known ones that come
// first in their folders), a Dovecot mailbox, and the headless program
// serving them on a free port of 127.0.0.1.
class RunningServer
{
public:
    RunningServer();

    // Builds the folder, starts Dovecot and the server; the reason when either did not start.
    QString start();
    // Ends the server and Dovecot; the reason when Dovecot lost mails.
    QString stop();

    QString url(const QByteArray& target) const;
    int port() const { return m_port; }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A store folder: contacts, calendar, tasks, notes or inbox.
    QString storeFolder(const QString& kind) const { return path(QStringLiteral("store/") + kind); }
    // The file in which the launch helper records the arguments it was started with.
    QString launchRecord() const { return path(QStringLiteral("launched")); }
    // What the server wrote to standard output and error so far.
    QByteArray output() const;

    // The day the store's known meeting lies on.
    const QDate today;

private:
    QString writeFiles();
    QString fillStore();
    QString startServer();
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray settings() const;

    QTemporaryDir m_dir;
    DovecotServer m_dovecot;
    ChildProcess m_server;
    int m_port = 0;
};
