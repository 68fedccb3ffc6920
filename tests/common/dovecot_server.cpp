#include "dovecot_server.h"

#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

QString DovecotServer::start()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dovecot"), {QStringLiteral("/usr/sbin")}).isEmpty())
        return QStringLiteral("dovecot is not installed (dovecot-pop3d, dovecot-imapd)");
    if (!m_base.isValid())
        return QStringLiteral("no temporary folder");
    // The mail user of Dovecot must reach the folder: mail access never runs as root.
    QFile::setPermissions(m_base.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther);
    const passwd* mailUser = ::geteuid() == 0 ? ::getpwnam("dovecot") : ::getpwuid(::geteuid());
    const passwd* loginUser = ::geteuid() == 0 ? ::getpwnam("dovenull") : mailUser;
    if (!mailUser || !loginUser)
        return QStringLiteral("the users dovecot and dovenull are missing (dovecot-core)");
    m_uid = mailUser->pw_uid;
    m_gid = mailUser->pw_gid;
    port = freeLocalPort();
    if (tlsListenAddress.isEmpty())
        tlsListenAddress = listenAddress;
    if (tlsPort == 0 && !certificate.isEmpty())
        tlsPort = freeLocalPort();
    if (imap && imapPort == 0)
        imapPort = freeLocalPort();
    if (imap && imapsPort == 0 && !certificate.isEmpty())
        imapsPort = freeLocalPort();

    QByteArray users;
    for (const QString& user : mailboxes.keys()) {
        writeMaildir(user, mailboxes.value(user), !unreadMailboxes.contains(user));
        users += user.toUtf8() + ":{PLAIN}" + password.toUtf8() + "::::::nodelay=y\n";
    }
    for (const QString& folder : folders.keys()) {
        const QString user = folder.section(QLatin1Char('/'), 0, 0);
        writeMaildir(user + QStringLiteral("/.") + folder.section(QLatin1Char('/'), 1), folders.value(folder),
                     !unreadMailboxes.contains(user));
    }
    write(QStringLiteral("users"), users);
    write(QStringLiteral("dovecot.conf"),
          configuration(QString::fromLocal8Bit(loginUser->pw_name), QString::fromLocal8Bit(mailUser->pw_name)));
    QDir(m_base.path()).mkpath(QStringLiteral("run"));
    QDir(m_base.path()).mkpath(QStringLiteral("state"));
    handOver(m_base.filePath(QStringLiteral("mail")));

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("dovecot"),
                    {QStringLiteral("-F"), QStringLiteral("-c"), m_base.filePath(QStringLiteral("dovecot.conf"))});
    const auto greets = [this](int probePort, const QByteArray& greeting) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress(listenAddress), quint16(probePort));
        return probe.waitForConnected(100) && probe.waitForReadyRead(1000) && probe.readAll().startsWith(greeting);
    };
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (greets(port, "+OK") && (!imap || greets(imapPort, "* OK")))
            return QString();
        if (m_process.state() == QProcess::NotRunning)
            break;
        QTest::qWait(50);
    }
    return QStringLiteral("dovecot did not start: ") + QString::fromLocal8Bit(m_process.readAll()) +
           QString::fromLocal8Bit(read(QStringLiteral("dovecot.log")));
}

void DovecotServer::stop()
{
    m_process.stop();
}

int DovecotServer::storedMails(const QString& user) const
{
    return mailFiles(user).size();
}

QStringList DovecotServer::mailFiles(const QString& user) const
{
    QStringList names;
    for (const QString& folder : {QStringLiteral("cur"), QStringLiteral("new")})
        names += QDir(m_base.filePath(QStringLiteral("mail/") + user + QLatin1Char('/') + folder))
                     .entryList(QDir::Files, QDir::Name);
    names.sort();
    return names;
}

QString DovecotServer::imapUrl(const QString& folder) const
{
    return QStringLiteral("imap://") + listenAddress + QLatin1Char(':') + QString::number(imapPort) +
           (folder.isEmpty() ? QString() : QLatin1Char('/') + folder);
}

QString DovecotServer::imapsUrl(const QString& folder) const
{
    return QStringLiteral("imaps://") + tlsListenAddress + QLatin1Char(':') + QString::number(imapsPort) +
           (folder.isEmpty() ? QString() : QLatin1Char('/') + folder);
}

QByteArray DovecotServer::configuration(const QString& loginUser, const QString& mailUser) const
{
    const QString base = m_base.path();
    return QStringLiteral("protocols = %6\n"
                          "listen = %7\n"
                          "base_dir = %1/run\n"
                          "state_dir = %1/state\n"
                          "log_path = %1/dovecot.log\n"
                          "auth_mechanisms = plain\n"
                          "auth_failure_delay = 0\n"
                          "default_login_user = %2\n"
                          "default_internal_user = %3\n"
                          "first_valid_uid = %4\n"
                          "mail_location = maildir:%1/mail/%u\n"
                          "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u %1/users\n}\n"
                          "userdb {\n  driver = static\n  args = uid=%4 gid=%5 home=%1/mail/%u\n}\n")
               .arg(base, loginUser, mailUser)
               .arg(m_uid)
               .arg(m_gid)
               .arg(imap ? QStringLiteral("pop3 imap") : QStringLiteral("pop3"))
               .arg(listenAddress)
               .toUtf8() +
           listeners() + tlsConfiguration();
}

QByteArray DovecotServer::listeners() const
{
    const auto listener = [](const char* name, const QString& address, int listenPort, bool ssl) {
        return QStringLiteral("  inet_listener %1 {\n    address = %2\n    port = %3\n%4  }\n")
            .arg(QLatin1String(name), address)
            .arg(listenPort)
            .arg(ssl ? QStringLiteral("    ssl = yes\n") : QString())
            .toUtf8();
    };
    const bool tls = !certificate.isEmpty();
    QByteArray text = "service pop3-login {\n" + listener("pop3", listenAddress, port, false);
    if (tls)
        text += listener("pop3s", tlsListenAddress, tlsPort, true);
    text += "}\n";
    if (!imap)
        return text;
    text += "service imap-login {\n" + listener("imap", listenAddress, imapPort, false);
    if (tls)
        text += listener("imaps", tlsListenAddress, imapsPort, true);
    return text + "}\n";
}

QByteArray DovecotServer::tlsConfiguration() const
{
    if (certificate.isEmpty())
        return "ssl = no\n"
               "disable_plaintext_auth = no\n"
               "login_trusted_networks = 127.0.0.1/32\n";
    return QStringLiteral("ssl = required\n"
                          "ssl_cert = <%1\n"
                          "ssl_key = <%2\n"
                          "disable_plaintext_auth = yes\n")
        .arg(certificate, key)
        .toUtf8();
}

void DovecotServer::writeMaildir(const QString& maildir, const QList<QByteArray>& mails, bool seen)
{
    const QString folder = QStringLiteral("mail/") + maildir;
    for (const QString& part : {QStringLiteral("cur"), QStringLiteral("new"), QStringLiteral("tmp")})
        QDir(m_base.path()).mkpath(folder + QLatin1Char('/') + part);
    for (int i = 0; i < mails.size(); ++i) {
        const QString name = QStringLiteral("%1.M%2P1.quillmoor:2,%3")
                                 .arg(1700000000 + i)
                                 .arg(i)
                                 .arg(seen ? QStringLiteral("S") : QString());
        write(folder + QStringLiteral("/cur/") + name, mails.at(i));
    }
}

void DovecotServer::write(const QString& name, const QByteArray& bytes) const
{
    QFile file(m_base.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QByteArray DovecotServer::read(const QString& name) const
{
    QFile file(m_base.filePath(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void DovecotServer::handOver(const QString& folder) const
{
    if (::chown(folder.toLocal8Bit().constData(), m_uid, m_gid) != 0)
        return;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        if (::chown(entries.next().toLocal8Bit().constData(), m_uid, m_gid) != 0)
            return;
    }
}
