// The reader against Dovecot requiring TLS: TLS from the first byte on port
// 995, STLS on a plain port, and the certificates it must refuse, before any
// password is sent. The servers listen on loopback addresses other than the
// client's 127.0.0.1, so Dovecot does not take the connection for secured.
#include "dovecot_server.h"
#include "mail_test_support.h"
#include "test_certificates.h"
#include "wire_recorder.h"

#include "base/event_log.h"
#include "base/settings.h"
#include "mail/client_connection.h"
#include "mail/pop3_reader.h"
#include "server/wap_server.h"
#include "test_support.h"

#include <QDir>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

const QString password = QStringLiteral("pw-9517");
const QList<QByteArray> mails = {"From: Ann <ann@example.org>\nSubject: First\n\nOne\n",
                                 "From: Bo <bo@example.org>\nSubject: Second\n\nTwo\n"};

} // namespace

class TestPop3Tls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void tlsFromTheFirstByteOnPort995();
    void serverRefusesALoginInTheClear();
    void stlsBeforeTheLogin();
    void refusedCertificateSendsNoPassword_data();
    void refusedCertificateSendsNoPassword();
    void securitySetting_data();
    void securitySetting();

private:
    QString pagePath() const { return m_env->path(QStringLiteral("site/pop31.tmp")); }
    QString page() const;
    void list(const QString& server);

    TestCertificates m_certificates;
    QString m_implicitAddress;
    DovecotServer m_dovecot{password};
    DovecotServer m_wrongHost{password};
    DovecotServer m_expired{password};
    // TLS from the first byte on a port of its own, and a server that knows no TLS at all.
    DovecotServer m_anyPort{password};
    DovecotServer m_plain{password};
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<WapServer> m_server;
    std::unique_ptr<ClientConnection> m_client;
    std::unique_ptr<Pop3Reader> m_reader;
    std::unique_ptr<ClockDriver> m_guard;
    RequestContext m_request{1, 3, QStringLiteral("127.0.0.1")};
};

void TestPop3Tls::initTestCase()
{
    m_implicitAddress = freeLoopbackAddress(Pop3Dialogue::tlsPort);
    QString failure =
        m_certificates.create(m_implicitAddress.isEmpty() ? QStringList() : QStringList{m_implicitAddress});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const std::pair<DovecotServer*, TestCertificates::Server> servers[] = {{&m_dovecot, TestCertificates::Loopback},
                                                                           {&m_wrongHost, TestCertificates::WrongHost},
                                                                           {&m_expired, TestCertificates::Expired},
                                                                           {&m_anyPort, TestCertificates::Loopback}};
    for (const auto& [dovecot, certificate] : servers) {
        dovecot->mailboxes = {{QStringLiteral("ann"), mails}};
        dovecot->listenAddress = QStringLiteral("127.0.0.2");
        dovecot->certificate = m_certificates.certificate(certificate);
        dovecot->key = m_certificates.key(certificate);
    }
    if (!m_implicitAddress.isEmpty()) {
        m_dovecot.tlsListenAddress = m_implicitAddress;
        m_dovecot.tlsPort = Pop3Dialogue::tlsPort;
    }
    m_plain.mailboxes = {{QStringLiteral("ann"), mails}};
    for (DovecotServer* dovecot : {&m_dovecot, &m_wrongHost, &m_expired, &m_anyPort, &m_plain}) {
        failure = dovecot->start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

void TestPop3Tls::cleanupTestCase()
{
    for (DovecotServer* dovecot : {&m_dovecot, &m_wrongHost, &m_expired, &m_anyPort, &m_plain})
        dovecot->stop();
}

void TestPop3Tls::init()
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

void TestPop3Tls::cleanup()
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

QString TestPop3Tls::page() const
{
    QFile file(pagePath());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

void TestPop3Tls::list(const QString& server)
{
    m_reader->get_pop3(m_request, server, QStringLiteral("ann"), password, pagePath(), QStringLiteral("1"));
}

void TestPop3Tls::tlsFromTheFirstByteOnPort995()
{
    if (m_implicitAddress.isEmpty())
        QSKIP("port 995 cannot be bound by this user");
    list(m_dovecot.tlsAddress());
    QVERIFY2(page().contains(QStringLiteral("2 e-mail(s):<br/>\r\n")), qPrintable(page()));
    QVERIFY(page().contains(QStringLiteral("  Sjt:Second<br/>")));
    QVERIFY(m_env->boxes.shown.empty());
    QVERIFY(!m_log->text().contains(QStringLiteral("without encryption")));
}

void TestPop3Tls::serverRefusesALoginInTheClear()
{
    QTcpSocket plain;
    plain.connectToHost(QHostAddress(m_dovecot.listenAddress), quint16(m_dovecot.port));
    QVERIFY(plain.waitForConnected(5000) && plain.waitForReadyRead(5000));
    QVERIFY(plain.readAll().startsWith("+OK"));
    plain.write("USER ann\r\n");
    QVERIFY(plain.waitForReadyRead(5000));
    QVERIFY2(plain.readAll().startsWith("-ERR"), "the server takes a login without TLS");
}

void TestPop3Tls::stlsBeforeTheLogin()
{
    WireRecorder wire(quint16(m_dovecot.port), QHostAddress(m_dovecot.listenAddress));
    list(QStringLiteral("127.0.0.1:") + QString::number(wire.port()));
    QVERIFY2(page().contains(QStringLiteral("2 e-mail(s):<br/>\r\n")), qPrintable(page()));
    const QByteArray sent = wire.fromClient();
    QVERIFY2(sent.startsWith("CAPA\r\nSTLS\r\n"), sent.left(40).constData());
    QVERIFY(!sent.contains("USER") && !sent.contains("PASS") && !sent.contains(password.toUtf8()));
    QVERIFY(wire.sessions().front().fromServer.contains("\r\nSTLS\r\n"));
    QVERIFY(!m_log->text().contains(QStringLiteral("without encryption")));
}

void TestPop3Tls::refusedCertificateSendsNoPassword_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("why");
    QTest::newRow("unknown authority") << QStringLiteral("no authority")
                                       << QStringLiteral("the server's certificate is from an unknown authority");
    QTest::newRow("wrong host") << QStringLiteral("wrong host")
                                << QStringLiteral("the server's certificate is not for 127.0.0.1 (wrong host)");
    QTest::newRow("expired") << QStringLiteral("expired") << QStringLiteral("the server's certificate has expired");
}

void TestPop3Tls::refusedCertificateSendsNoPassword()
{
    QFETCH(QString, which);
    QFETCH(QString, why);
    if (which == QLatin1String("no authority"))
        WriteSetting(QStringLiteral("Main"), QStringLiteral("TLS_CA_File"), QString());
    const DovecotServer& dovecot = which == QLatin1String("wrong host") ? m_wrongHost
                                   : which == QLatin1String("expired")  ? m_expired
                                                                        : m_dovecot;
    WireRecorder wire(quint16(dovecot.port), QHostAddress(dovecot.listenAddress));
    const QString server = QStringLiteral("127.0.0.1:") + QString::number(wire.port());
    list(server);
    QVERIFY2(page().contains(QStringLiteral("The mail server ") + server + QStringLiteral(" could not be trusted: ") +
                             why.replace(QLatin1Char('\''), QStringLiteral("&apos;")) + QStringLiteral(".<br/>")),
             qPrintable(page()));
    QCOMPARE(m_env->boxes.texts().size(), 1);
    QVERIFY2(
        m_env->boxes.texts().front().startsWith(QStringLiteral("The connection to 127.0.0.1 could not be secured: ")),
        qPrintable(m_env->boxes.texts().front()));
    QVERIFY(m_log->text().contains(QStringLiteral("Telnet: The connection to 127.0.0.1 could not be secured: ")));
    const QByteArray sent = wire.fromClient();
    QVERIFY2(sent.startsWith("CAPA\r\nSTLS\r\n"), sent.left(40).constData());
    QVERIFY(!sent.contains("USER") && !sent.contains("PASS") && !sent.contains(password.toUtf8()));
}

void TestPop3Tls::securitySetting_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("cardLine");
    QTest::addColumn<QByteArray>("sentFirst");
    QTest::addColumn<QString>("logged");
    const QString listed = QStringLiteral("2 e-mail(s):<br/>");
    const QByteArray clear = "USER ann\r\nPASS " + password.toUtf8() + "\r\n";
    QTest::newRow("auto: STLS where offered")
        << QStringLiteral("auto") << QStringLiteral("stls") << listed << QByteArray("CAPA\r\nSTLS\r\n") << QString();
    QTest::newRow("auto: in the clear where not, said once")
        << QStringLiteral("blank") << QStringLiteral("plain") << listed << "CAPA\r\n" + clear
        << QStringLiteral("(the server offers no STLS)");
    QTest::newRow("starttls: STLS where offered") << QStringLiteral("starttls") << QStringLiteral("stls") << listed
                                                  << QByteArray("CAPA\r\nSTLS\r\n") << QString();
    QTest::newRow("starttls: nothing of the login where not")
        << QStringLiteral("starttls") << QStringLiteral("plain")
        << QStringLiteral("The mail server %1 offers no STLS, so the user name and password were not sent.<br/>")
        << QByteArray("CAPA\r\nQUIT\r\n") << QString();
    QTest::newRow("none: in the clear, no CAPA") << QStringLiteral("none") << QStringLiteral("plain") << listed << clear
                                                 << QStringLiteral("(its connection security is none)");
    QTest::newRow("none: a server that requires TLS refuses the user")
        << QStringLiteral("none") << QStringLiteral("stls")
        << QStringLiteral(
               "The mail server refused USER: [AUTH] Plaintext authentication disallowed on non-secure (SSL/TLS) "
               "connections.<br/>")
        << QByteArray("USER ann\r\nQUIT\r\n") << QStringLiteral("(its connection security is none)");
    QTest::newRow("tls: from the first byte on any port")
        << QStringLiteral("tls") << QStringLiteral("tls") << listed << QByteArray("\x16\x03") << QString();
    QTest::newRow("tls: a server without TLS gets nothing of the login")
        << QStringLiteral("tls") << QStringLiteral("plain")
        << QStringLiteral("The mail server %1 did not complete the secure connection") << QByteArray("\x16\x03")
        << QString();
}

// POP3_Security_n against Dovecot with STLS, without it, and with TLS from
// the first byte on a port other than 995: what goes on the wire and what
// the card says.
void TestPop3Tls::securitySetting()
{
    QFETCH(QString, mode);
    QFETCH(QString, server);
    QFETCH(QString, cardLine);
    QFETCH(QByteArray, sentFirst);
    QFETCH(QString, logged);
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_Security_1"), mode);
    const DovecotServer& dovecot = server == QLatin1String("plain") ? m_plain
                                   : server == QLatin1String("tls") ? m_anyPort
                                                                    : m_dovecot;
    const bool firstByte = server == QLatin1String("tls");
    WireRecorder wire(quint16(firstByte ? dovecot.tlsPort : dovecot.port),
                      QHostAddress(firstByte ? dovecot.tlsListenAddress : dovecot.listenAddress));
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(wire.port());
    list(address);
    QVERIFY2(page().contains(QString(cardLine).replace(QStringLiteral("%1"), address)), qPrintable(page()));
    const QByteArray sent = wire.fromClient();
    QVERIFY2(sent.startsWith(sentFirst), sent.left(60).toHex().constData());
    if (sentFirst.startsWith("\x16") || sentFirst.contains("STLS"))
        QVERIFY(!sent.contains("USER") && !sent.contains("PASS") && !sent.contains(password.toUtf8()));
    if (logged.isEmpty())
        QVERIFY(!m_log->text().contains(QStringLiteral("without encryption")));
    else
        QCOMPARE(m_log->text().count(QStringLiteral("Mailbox 1: the password goes to ") + address +
                                     QStringLiteral(" without encryption ") + logged),
                 1);
}

QTEST_GUILESS_MAIN(TestPop3Tls)
#include "test_pop3_tls.moc"
