// The reader of IMAP folders against Dovecot requiring TLS: STARTTLS before
// the login, TLS from the first byte (imaps, the security "tls", port 993),
// and the certificates it must refuse, before any password is sent. The
// servers listen on loopback addresses other than the client's 127.0.0.1, so
// Dovecot does not take the connection for secured.
#include "dovecot_server.h"
#include "mail_test_support.h"
#include "test_certificates.h"
#include "wire_recorder.h"

#include "base/event_log.h"
#include "base/settings.h"
#include "mail/client_connection.h"
#include "mail/mailbox_location.h"
#include "mail/pop3_reader.h"
#include "server/wap_server.h"
#include "test_support.h"

#include <QDir>
#include <QtTest>

#include <memory>

namespace {

const QString password = QStringLiteral("pw-9517");
const QList<QByteArray> mails = {"From: Ann <ann@example.org>\nSubject: First\n\nOne\n",
                                 "From: Bo <bo@example.org>\nSubject: Second\n\nTwo\n"};

} // namespace

class TestImapTls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void startTlsBeforeTheLogin();
    void tlsFromTheFirstByte_data();
    void tlsFromTheFirstByte();
    void refusedCertificateSendsNoPassword_data();
    void refusedCertificateSendsNoPassword();

private:
    QString pagePath() const { return m_env->path(QStringLiteral("site/pop31.tmp")); }
    QString page() const;
    void list(const QString& server);

    TestCertificates m_certificates;
    QString m_defaultPortAddress;
    DovecotServer m_dovecot{password};
    DovecotServer m_wrongHost{password};
    DovecotServer m_expired{password};
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<WapServer> m_server;
    std::unique_ptr<ClientConnection> m_client;
    std::unique_ptr<Pop3Reader> m_reader;
    std::unique_ptr<ClockDriver> m_guard;
    RequestContext m_request{1, 3, QStringLiteral("127.0.0.1")};
};

void TestImapTls::initTestCase()
{
    m_defaultPortAddress = freeLoopbackAddress(MailboxLocation::imapsPort);
    QString failure =
        m_certificates.create(m_defaultPortAddress.isEmpty() ? QStringList() : QStringList{m_defaultPortAddress});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const std::pair<DovecotServer*, TestCertificates::Server> servers[] = {{&m_dovecot, TestCertificates::Loopback},
                                                                           {&m_wrongHost, TestCertificates::WrongHost},
                                                                           {&m_expired, TestCertificates::Expired}};
    for (const auto& [dovecot, certificate] : servers) {
        dovecot->imap = true;
        dovecot->mailboxes = {{QStringLiteral("ann"), mails}};
        dovecot->listenAddress = QStringLiteral("127.0.0.2");
        dovecot->certificate = m_certificates.certificate(certificate);
        dovecot->key = m_certificates.key(certificate);
    }
    if (!m_defaultPortAddress.isEmpty()) {
        m_dovecot.tlsListenAddress = m_defaultPortAddress;
        m_dovecot.imapsPort = MailboxLocation::imapsPort;
    }
    for (DovecotServer* dovecot : {&m_dovecot, &m_wrongHost, &m_expired}) {
        failure = dovecot->start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

void TestImapTls::cleanupTestCase()
{
    for (DovecotServer* dovecot : {&m_dovecot, &m_wrongHost, &m_expired})
        dovecot->stop();
}

void TestImapTls::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(QDir().mkpath(m_env->path(QStringLiteral("site"))));
    WriteSetting(QStringLiteral("Main"), QStringLiteral("TLS_CA_File"), m_certificates.authority());
    m_log = std::make_unique<EventLog>();
    setEventLog(m_log.get());
    m_server = std::make_unique<WapServer>();
    m_server->ClientSlots.resize(2);
    m_server->ClientSlots[1].Serial = m_request.serial;
    m_client = std::make_unique<ClientConnection>();
    m_reader = std::make_unique<Pop3Reader>(*m_client, *m_server);
    m_guard = std::make_unique<ClockDriver>(m_env->clock, 1, 100);
}

void TestImapTls::cleanup()
{
    QVERIFY(!m_client->isLoaded());
    m_guard.reset();
    m_reader.reset();
    m_client.reset();
    m_server.reset();
    setEventLog(nullptr);
    m_log.reset();
    m_env.reset();
}

QString TestImapTls::page() const
{
    QFile file(pagePath());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

void TestImapTls::list(const QString& server)
{
    m_reader->get_pop3(m_request, server, QStringLiteral("ann"), password, pagePath(), QStringLiteral("1"));
}

void TestImapTls::startTlsBeforeTheLogin()
{
    WireRecorder wire(quint16(m_dovecot.imapPort), QHostAddress(m_dovecot.listenAddress));
    list(QStringLiteral("imap://127.0.0.1:") + QString::number(wire.port()));
    QVERIFY2(page().contains(QStringLiteral("2 e-mail(s):<br/>\r\n")), qPrintable(page()));
    QVERIFY(page().contains(QStringLiteral("  Sjt:Second<br/>")));
    const QByteArray sent = wire.fromClient();
    QVERIFY2(sent.startsWith("A1 CAPABILITY\r\nA2 STARTTLS\r\n"), sent.left(40).constData());
    QVERIFY(!sent.contains("AUTHENTICATE") && !sent.contains("LOGIN") && !sent.contains(password.toUtf8()));
    // Before TLS the server takes no login at all.
    QVERIFY(wire.sessions().front().fromServer.contains(" LOGINDISABLED"));
    QVERIFY(!m_log->text().contains(QStringLiteral("without encryption")));
}

void TestImapTls::tlsFromTheFirstByte_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the scheme imaps") << QStringLiteral("imaps");
    QTest::newRow("the security tls on imap://") << QStringLiteral("tls");
    QTest::newRow("imap:// on port 993") << QStringLiteral("993");
}

void TestImapTls::tlsFromTheFirstByte()
{
    QFETCH(QString, how);
    if (how != QLatin1String("tls") && m_defaultPortAddress.isEmpty())
        QSKIP("port 993 cannot be bound by this user");
    // The security "tls" is tried on a port of its own, where nothing else asks for TLS.
    WireRecorder wire(quint16(m_dovecot.imapsPort), QHostAddress(m_dovecot.tlsListenAddress));
    if (how == QLatin1String("tls")) {
        WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_Security_1"), QStringLiteral("tls"));
        list(QStringLiteral("imap://127.0.0.1:") + QString::number(wire.port()));
        QVERIFY(!wire.fromClient().contains("CAPABILITY"));
    } else if (how == QLatin1String("imaps")) {
        list(QStringLiteral("imaps://") + m_dovecot.tlsListenAddress);
    } else {
        list(QStringLiteral("imap://") + m_dovecot.tlsListenAddress + QStringLiteral(":993"));
    }
    QVERIFY2(page().contains(QStringLiteral("2 e-mail(s):<br/>\r\n")), qPrintable(page()));
    QVERIFY(page().contains(QStringLiteral("  Sjt:Second<br/>")));
    QVERIFY(m_env->boxes.shown.empty());
    QVERIFY(!m_log->text().contains(QStringLiteral("without encryption")));
}

void TestImapTls::refusedCertificateSendsNoPassword_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("why");
    QTest::newRow("unknown authority") << QStringLiteral("no authority")
                                       << QStringLiteral("the server's certificate is from an unknown authority");
    QTest::newRow("wrong host") << QStringLiteral("wrong host")
                                << QStringLiteral("the server's certificate is not for 127.0.0.1 (wrong host)");
    QTest::newRow("expired") << QStringLiteral("expired") << QStringLiteral("the server's certificate has expired");
}

void TestImapTls::refusedCertificateSendsNoPassword()
{
    QFETCH(QString, which);
    QFETCH(QString, why);
    if (which == QLatin1String("no authority"))
        WriteSetting(QStringLiteral("Main"), QStringLiteral("TLS_CA_File"), QString());
    const DovecotServer& dovecot = which == QLatin1String("wrong host") ? m_wrongHost
                                   : which == QLatin1String("expired")  ? m_expired
                                                                        : m_dovecot;
    WireRecorder wire(quint16(dovecot.imapPort), QHostAddress(dovecot.listenAddress));
    const QString server = QStringLiteral("127.0.0.1:") + QString::number(wire.port());
    list(QStringLiteral("imap://") + server);
    QVERIFY2(page().contains(QStringLiteral("The mail server ") + server + QStringLiteral(" could not be trusted: ") +
                             why.replace(QLatin1Char('\''), QStringLiteral("&apos;")) + QStringLiteral(".<br/>")),
             qPrintable(page()));
    QCOMPARE(m_env->boxes.texts().size(), 1);
    QVERIFY2(
        m_env->boxes.texts().front().startsWith(QStringLiteral("The connection to 127.0.0.1 could not be secured: ")),
        qPrintable(m_env->boxes.texts().front()));
    const QByteArray sent = wire.fromClient();
    QVERIFY2(sent.startsWith("A1 CAPABILITY\r\nA2 STARTTLS\r\n"), sent.left(40).constData());
    QVERIFY(!sent.contains("AUTHENTICATE") && !sent.contains("LOGIN") && !sent.contains(password.toUtf8()));
}

QTEST_GUILESS_MAIN(TestImapTls)
#include "test_imap_tls.moc"
