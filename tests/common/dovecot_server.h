#pragma once

#include "child_process.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

#include <sys/types.h>

// A Dovecot POP3 server of its own on a free port of 127.0.0.1 (or of another
// loopback address): configuration, passwd-file users (all with the same
// password) and Maildirs in a temporary folder. Running as root, mail access
// runs as the user dovecot and the login process as dovenull. With `imap` set
// it serves the same mailboxes over IMAP as well, on a port of its own.
//
// With a certificate it requires TLS before any login: STLS (STARTTLS) on its
// plain ports, and TLS from the first byte on second ports (tlsPort,
// imapsPort). Dovecot takes a connection whose two ends share one address for
// secured, so such a server listens on 127.0.0.2 (the client's end is 127.0.0.1).
class DovecotServer
{
public:
    explicit DovecotServer(QString password) : password(std::move(password)) {}

    // Starts the server with the mailboxes; the reason when it did not start.
    QString start();
    void stop();

    // How many mail files a user's Maildir holds.
    int storedMails(const QString& user) const;
    // The names of a user's mail files, sorted: their flags are part of them.
    QStringList mailFiles(const QString& user) const;
    // host:port as a mail server setting names it.
    QString address() const { return listenAddress + QLatin1Char(':') + QString::number(port); }
    QString tlsAddress() const { return tlsListenAddress + QLatin1Char(':') + QString::number(tlsPort); }
    // The server settings of the IMAP folder `folder` (none: INBOX), as imap:// and imaps://.
    QString imapUrl(const QString& folder = QString()) const;
    QString imapsUrl(const QString& folder = QString()) const;

    const QString password;
    // Each user's mails in server order.
    QMap<QString, QList<QByteArray>> mailboxes;
    // More folders: "user/Name" holds the mails of the user's folder Name
    // (a Maildir++ folder, its name on disk in modified UTF-7 as Dovecot keeps it).
    QMap<QString, QList<QByteArray>> folders;
    // Users whose mails are stored unread (every other mail has the flag \Seen).
    QStringList unreadMailboxes;
    bool imap = false;
    QString listenAddress = QStringLiteral("127.0.0.1");
    // PEM files of the server's certificate and key; none: no TLS at all.
    QString certificate;
    QString key;
    int port = 0;
    // Where TLS from the first byte is spoken: a free port of listenAddress
    // unless set before start().
    QString tlsListenAddress;
    int tlsPort = 0;
    int imapPort = 0;
    int imapsPort = 0;

private:
    QByteArray configuration(const QString& loginUser, const QString& mailUser) const;
    QByteArray listeners() const;
    QByteArray tlsConfiguration() const;
    void writeMaildir(const QString& maildir, const QList<QByteArray>& mails, bool seen);
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    void handOver(const QString& folder) const;

    QTemporaryDir m_base;
    ChildProcess m_process;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};
