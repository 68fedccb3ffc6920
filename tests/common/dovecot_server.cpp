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
        return QStringLiteral("dovecot is not installed (dovecot-pop3d)");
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

    QByteArray users;
    for (const QString& user : mailboxes.keys()) {
        writeMaildir(user, mailboxes.value(user));
        users += user.toUtf8() + ":{PLAIN}" + password.toUtf8() + "::::::nodelay=y\n";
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
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress(listenAddress), quint16(port));
        if (probe.waitForConnected(100) && probe.waitForReadyRead(1000) && probe.readAll().startsWith("+OK"))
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
    int count = 0;
    for (const QString& folder : {QStringLiteral("cur"), QStringLiteral("new")})
        count += QDir(m_base.filePath(QStringLiteral("mail/") + user + QLatin1Char('/') + folder))
                     .entryList(QDir::Files)
                     .size();
    return count;
}

QByteArray DovecotServer::configuration(const QString& loginUser, const QString& mailUser) const
{
    const QString base = m_base.path();
    return QStringLiteral("protocols = pop3\n"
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
                          "userdb {\n  driver = static\n  args = uid=%4 gid=%5 home=%1/mail/%u\n}\n"
                          "service pop3-login {\n  inet_listener pop3 {\n    address = %7\n"
                          "    port = %6\n  }\n")
               .arg(base, loginUser, mailUser)
               .arg(m_uid)
               .arg(m_gid)
               .arg(port)
               .arg(listenAddress)
               .toUtf8() +
           tlsConfiguration();
}

QByteArray DovecotServer::tlsConfiguration() const
{
    if (certificate.isEmpty())
        return "}\n"
               "ssl = no\n"
               "disable_plaintext_auth = no\n"
               "login_trusted_networks = 127.0.0.1/32\n";
    return QStringLiteral("  inet_listener pop3s {\n    address = %1\n    port = %2\n    ssl = yes\n  }\n}\n"
                          "ssl = required\n"
                          "ssl_cert = <%3\n"
                          "ssl_key = <%4\n"
                          "disable_plaintext_auth = yes\n")
        .arg(tlsListenAddress)
        .arg(tlsPort)
        .arg(certificate, key)
        .toUtf8();
}

void DovecotServer::writeMaildir(const QString& user, const QList<QByteArray>& mails)
{
    const QString maildir = QStringLiteral("mail/") + user;
    for (const QString& folder : {QStringLiteral("cur"), QStringLiteral("new"), QStringLiteral("tmp")})
        QDir(m_base.path()).mkpath(maildir + QLatin1Char('/') + folder);
    for (int i = 0; i < mails.size(); ++i) {
        const QString name = QStringLiteral("%1.M%2P1.quillmoor:2,S").arg(1700000000 + i).arg(i);
        write(maildir + QStringLiteral("/cur/") + name, mails.at(i));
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
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        if (::chown(entries.next().toLocal8Bit().constData(), m_uid, m_gid) != 0)
            return;
    }
}
