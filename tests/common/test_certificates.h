#pragma once

#include <QString>
#include <QTemporaryDir>

// A scratch certificate authority and server certificates that it signed,
// made with the openssl command line in a temporary folder: one for the
// loopback addresses 127.0.0.1 and 127.0.0.2, one for another host name, and
// one for the loopback that expired long ago; and a home server's own
// certificate for the loopback, signed by itself.
class TestCertificates
{
public:
    enum Server
    {
        Loopback,
        WrongHost,
        Expired,
        SelfSigned
    };

    // Makes every file; the reason when it could not. The loopback
    // certificates name more addresses when given.
    QString create(const QStringList& moreAddresses = {});

    // The authority's certificate, to be trusted as TLS_CA_File.
    QString authority() const { return path(QStringLiteral("ca.pem")); }
    QString certificate(Server server) const { return path(name(server) + QStringLiteral(".pem")); }
    QString key(Server server) const { return path(name(server) + QStringLiteral(".key")); }

private:
    static QString name(Server server);
    QString path(const QString& file) const { return m_folder.filePath(file); }
    QString signServer(Server server, const QString& names);

    QTemporaryDir m_folder;
};
