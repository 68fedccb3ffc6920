#include "test_certificates.h"

#include "child_process.h"

#include <QFile>

namespace {

const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                           QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

// Runs one command; the reason when it failed.
QString run(const QString& program, const QStringList& arguments, bool ownGroup = false)
{
    ChildProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (ownGroup)
        process.runInOwnGroup();
    process.start(program, arguments);
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
}

} // namespace

QString TestCertificates::name(Server server)
{
    switch (server) {
    case Loopback:
        return QStringLiteral("loopback");
    case WrongHost:
        return QStringLiteral("wrong-host");
    case Expired:
        return QStringLiteral("expired");
    case SelfSigned:
        return QStringLiteral("self-signed");
    }
    return {};
}

QString TestCertificates::create(const QStringList& moreAddresses)
{
    if (!m_folder.isValid())
        return QStringLiteral("no temporary folder");
    QString failure =
        run(QStringLiteral("openssl"),
            QStringList{QStringLiteral("req"), QStringLiteral("-x509")}
                << ecKey
                << QStringList{QStringLiteral("-keyout"), path(QStringLiteral("ca.key")), QStringLiteral("-out"),
                               authority(), QStringLiteral("-days"), QStringLiteral("3650"), QStringLiteral("-subj"),
                               QStringLiteral("/CN=Quillmoor test authority"), QStringLiteral("-addext"),
                               QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                               QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    if (!failure.isEmpty())
        return failure;
    QString loopback = QStringLiteral("IP:127.0.0.1,IP:127.0.0.2,DNS:localhost");
    for (const QString& address : moreAddresses)
        loopback += QStringLiteral(",IP:") + address;
    failure = run(QStringLiteral("openssl"),
                  QStringList{QStringLiteral("req"), QStringLiteral("-x509")}
                      << ecKey
                      << QStringList{QStringLiteral("-keyout"), key(SelfSigned), QStringLiteral("-out"),
                                     certificate(SelfSigned), QStringLiteral("-days"), QStringLiteral("30"),
                                     QStringLiteral("-subj"), QStringLiteral("/CN=home server"),
                                     QStringLiteral("-addext"), QStringLiteral("subjectAltName=") + loopback});
    if (!failure.isEmpty())
        return failure;
    for (const auto& [server, names] :
         {std::pair{Loopback, loopback}, std::pair{WrongHost, QStringLiteral("DNS:mail.example.net")},
          std::pair{Expired, loopback}}) {
        const QString signing = signServer(server, names);
        if (!signing.isEmpty())
            return signing;
    }
    return QString();
}

QString TestCertificates::signServer(Server server, const QString& names)
{
    const QString request = path(name(server) + QStringLiteral(".csr"));
    const QString extensions = path(name(server) + QStringLiteral(".ext"));
    QFile file(extensions);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + extensions;
    file.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" + names.toUtf8() + "\n");
    file.close();
    QString failure = run(QStringLiteral("openssl"),
                          QStringList{QStringLiteral("req"), QStringLiteral("-new")}
                              << ecKey
                              << QStringList{QStringLiteral("-keyout"), key(server), QStringLiteral("-out"), request,
                                             QStringLiteral("-subj"), QStringLiteral("/CN=") + name(server)});
    if (!failure.isEmpty())
        return failure;
    const QStringList sign = {QStringLiteral("openssl"),
                              QStringLiteral("x509"),
                              QStringLiteral("-req"),
                              QStringLiteral("-in"),
                              request,
                              QStringLiteral("-CA"),
                              authority(),
                              QStringLiteral("-CAkey"),
                              path(QStringLiteral("ca.key")),
                              QStringLiteral("-CAcreateserial"),
                              QStringLiteral("-out"),
                              certificate(server),
                              QStringLiteral("-days"),
                              QStringLiteral("30"),
                              QStringLiteral("-extfile"),
                              extensions};
    // The expired certificate is signed on a clock set years back: its thirty days are long over.
    if (server == Expired)
        return run(QStringLiteral("faketime"), QStringList{QStringLiteral("2020-01-01 00:00:00")} << sign, true);
    return run(sign.first(), sign.mid(1));
}
