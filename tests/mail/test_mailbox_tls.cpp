// The reader against Dovecot requiring TLS, over POP3 and over IMAP: TLS from
// the first byte (POP3 on port 995; imaps, the security "tls" and port 993),
// the upgrade before the login (STLS, STARTTLS), and the certificates it must
// refuse, before any password is sent. The servers listen on loopback
// addresses other than the client's 127.0.0.1, so Dovecot does not take the
// connection for secured.
#include "dovecot_server.h"
#include "reader_harness.h"
#include "test_certificates.h"
#include "wire_recorder.h"

#include "base/settings.h"
#include "mail/mailbox_location.h"

#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

const QString password = QStringLiteral("pw-9517");
const QList<QByteArray> mails = {"From: Ann <ann@example.org>\nSubject: First\n\nOne\n",
                                 "From: Bo <bo@example.org>\nSubject: Second\n\nTwo\n"};

} // namespace

class TestMailboxTls : public QObject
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
    void startTlsBeforeTheLogin();
    void imapTlsFromTheFirstByte_data();
    void imapTlsFromTheFirstByte();
    void refusedCertificateSendsNoPassword_data();
    void refusedCertificateSendsNoPassword();
    void securitySetting_data();
    void securitySetting();

private:
    void list(const QString& server) { m_harness->list(server, QStringLiteral("ann"), password); }
    QString page() const { return m_harness->page(); }
    // Both mails were listed, with no message box and no password in the clear.
    void verifyListedSecurely();

    TestCertificates m_certificates;
    QString m_implicitAddress;
    DovecotServer m_dovecot{password};
    DovecotServer m_wrongHost{password};
    DovecotServer m_expired{password};
    // TLS from the first byte on ports of its own, and a server that knows no TLS at all.
    DovecotServer m_anyPort{password};
    DovecotServer m_plain{password};
    std::unique_ptr<ReaderHarness> m_harness;
};

void TestMailboxTls::initTestCase()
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
        dovecot->imap = true;
        dovecot->mailboxes = {{QStringLiteral("ann"), mails}};
        dovecot->listenAddress = QStringLiteral("127.0.0.2");
        dovecot->certificate = m_certificates.certificate(certificate);
        dovecot->key = m_certificates.key(certificate);
    }
    if (!m_implicitAddress.isEmpty()) {
        m_dovecot.tlsListenAddress = m_implicitAddress;
        m_dovecot.tlsPort = Pop3Dialogue::tlsPort;
        m_dovecot.imapsPort = MailboxLocation::imapsPort;
    }
    m_plain.imap = true;
    m_plain.mailboxes = {{QStringLiteral("ann"), mails}};
    for (DovecotServer* dovecot : {&m_dovecot, &m_wrongHost, &m_expired, &m_anyPort, &m_plain}) {
        failure = dovecot->start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

void TestMailboxTls::cleanupTestCase()
{
    for (DovecotServer* dovecot : {&m_dovecot, &m_wrongHost, &m_expired, &m_anyPort, &m_plain})
        dovecot->stop();
}

void TestMailboxTls::init()
{
    m_harness = std::make_unique<ReaderHarness>(100);
    WriteSetting(QStringLiteral("Main"), QStringLiteral("TLS_CA_File"), m_certificates.authority());
}

void TestMailboxTls::cleanup()
{
    QVERIFY(!m_harness->client.isLoaded());
    m_harness.reset();
}

void TestMailboxTls::verifyListedSecurely()
{
    QVERIFY2(page().contains(QStringLiteral("2 e-mail(s):<br/>\r\n")), qPrintable(page()));
    QVERIFY(page().contains(QStringLiteral("  Sjt:Second<br/>")));
    QVERIFY(m_harness->boxes.shown.empty());
    QVERIFY(!m_harness->log.text().contains(QStringLiteral("without encryption")));
}

void TestMailboxTls::tlsFromTheFirstByteOnPort995()
{
    if (m_implicitAddress.isEmpty())
        QSKIP("port 995 cannot be bound by this user");
    list(m_dovecot.tlsAddress());
    verifyListedSecurely();
}

void TestMailboxTls::serverRefusesALoginInTheClear()
{
    QTcpSocket plain;
    plain.connectToHost(QHostAddress(m_dovecot.listenAddress), quint16(m_dovecot.port));
    QVERIFY(plain.waitForConnected(5000) && plain.waitForReadyRead(5000));
    QVERIFY(plain.readAll().startsWith("+OK"));
    plain.write("USER ann\r\n");
    QVERIFY(plain.waitForReadyRead(5000));
    QVERIFY2(plain.readAll().startsWith("-ERR"), "the server takes a login without TLS");
}

void TestMailboxTls::stlsBeforeTheLogin()
{
    WireRecorder wire(quint16(m_dovecot.port), QHostAddress(m_dovecot.listenAddress));
    list(QStringLiteral("127.0.0.1:") + QString::number(wire.port()));
    verifyListedSecurely();
    const QByteArray sent = wire.fromClient();
    QVERIFY2(sent.startsWith("CAPA\r\nSTLS\r\n"), sent.left(40).constData());
    QVERIFY(!sent.contains("USER") && !sent.contains("PASS") && !sent.contains(password.toUtf8()));
    QVERIFY(wire.sessions().front().fromServer.contains("\r\nSTLS\r\n"));
}

void TestMailboxTls::startTlsBeforeTheLogin()
{
    WireRecorder wire(quint16(m_dovecot.imapPort), QHostAddress(m_dovecot.listenAddress));
    list(QStringLiteral("imap://127.0.0.1:") + QString::number(wire.port()));
    verifyListedSecurely();
    const QByteArray sent = wire.fromClient();
    QVERIFY2(sent.startsWith("A1 CAPABILITY\r\nA2 STARTTLS\r\n"), sent.left(40).constData());
    QVERIFY(!sent.contains("AUTHENTICATE") && !sent.contains("LOGIN") && !sent.contains(password.toUtf8()));
    // Before TLS the server takes no login at all.
    QVERIFY(wire.sessions().front().fromServer.contains(" LOGINDISABLED"));
}

void TestMailboxTls::imapTlsFromTheFirstByte_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the scheme imaps") << QStringLiteral("imaps");
    QTest::newRow("the security tls on imap://") << QStringLiteral("tls");
    QTest::newRow("imap:// on port 993") << QStringLiteral("993");
}

void TestMailboxTls::imapTlsFromTheFirstByte()
{
    QFETCH(QString, how);
    if (how != QLatin1String("tls") && m_implicitAddress.isEmpty())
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
    verifyListedSecurely();
}

void TestMailboxTls::refusedCertificateSendsNoPassword_data()
{
    QTest::addColumn<bool>("imap");
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("why");
    for (const bool imap : {false, true}) {
        const char* protocol = imap ? "IMAP" : "POP3";
        QTest::addRow("%s, unknown authority", protocol)
            << imap << QStringLiteral("no authority")
            << QStringLiteral("the server's certificate is from an unknown authority");
        QTest::addRow("%s, wrong host", protocol)
            << imap << QStringLiteral("wrong host")
            << QStringLiteral("the server's certificate is not for 127.0.0.1 (wrong host)");
        QTest::addRow("%s, expired", protocol)
            << imap << QStringLiteral("expired") << QStringLiteral("the server's certificate has expired");
    }
}

void TestMailboxTls::refusedCertificateSendsNoPassword()
{
    QFETCH(bool, imap);
    QFETCH(QString, which);
    QFETCH(QString, why);
    if (which == QLatin1String("no authority"))
        WriteSetting(QStringLiteral("Main"), QStringLiteral("TLS_CA_File"), QString());
    const DovecotServer& dovecot = which == QLatin1String("wrong host") ? m_wrongHost
                                   : which == QLatin1String("expired")  ? m_expired
                                                                        : m_dovecot;
    WireRecorder wire(quint16(imap ? dovecot.imapPort : dovecot.port), QHostAddress(dovecot.listenAddress));
    const QString server = QStringLiteral("127.0.0.1:") + QString::number(wire.port());
    list(imap ? QStringLiteral("imap://") + server : server);
    QVERIFY2(page().contains(QStringLiteral("The mail server ") + server + QStringLiteral(" could not be trusted: ") +
                             why.replace(QLatin1Char('\''), QStringLiteral("&apos;")) + QStringLiteral(".<br/>")),
             qPrintable(page()));
    const QStringList boxes = m_harness->boxes.texts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.front().startsWith(QStringLiteral("The connection to 127.0.0.1 could not be secured: ")),
             qPrintable(boxes.front()));
    QVERIFY(
        m_harness->log.text().contains(QStringLiteral("Telnet: The connection to 127.0.0.1 could not be secured: ")));
    const QByteArray sent = wire.fromClient();
    QVERIFY2(sent.startsWith(imap ? "A1 CAPABILITY\r\nA2 STARTTLS\r\n" : "CAPA\r\nSTLS\r\n"),
             sent.left(40).constData());
    for (const char* login : {"USER", "PASS", "AUTHENTICATE", "LOGIN"})
        QVERIFY2(!sent.contains(login), login);
    QVERIFY(!sent.contains(password.toUtf8()));
}

void TestMailboxTls::securitySetting_data()
{
    QTest::addColumn<bool>("imap");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("cardLine");
    QTest::addColumn<QByteArray>("sentFirst");
    QTest::addColumn<QString>("logged");
    const QString listed = QStringLiteral("2 e-mail(s):<br/>");
    const QByteArray clear = "USER ann\r\nPASS " + password.toUtf8() + "\r\n";
    QTest::newRow("auto: STLS where offered") << false << QStringLiteral("auto") << QStringLiteral("stls") << listed
                                              << QByteArray("CAPA\r\nSTLS\r\n") << QString();
    QTest::newRow("auto: in the clear where not, said once")
        << false << QStringLiteral("blank") << QStringLiteral("plain") << listed << "CAPA\r\n" + clear
        << QStringLiteral("(the server offers no STLS)");
    QTest::newRow("starttls: STLS where offered") << false << QStringLiteral("starttls") << QStringLiteral("stls")
                                                  << listed << QByteArray("CAPA\r\nSTLS\r\n") << QString();
    QTest::newRow("starttls: nothing of the login where not")
        << false << QStringLiteral("starttls") << QStringLiteral("plain")
        << QStringLiteral("The mail server %1 offers no STLS, so the user name and password were not sent.<br/>")
        << QByteArray("CAPA\r\nQUIT\r\n") << QString();
    QTest::newRow("none: in the clear, no CAPA") << false << QStringLiteral("none") << QStringLiteral("plain") << listed
                                                 << clear << QStringLiteral("(its connection security is none)");
    QTest::newRow("none: a server that requires TLS refuses the user")
        << false << QStringLiteral("none") << QStringLiteral("stls")
        << QStringLiteral(
               "The mail server refused USER: [AUTH] Plaintext authentication disallowed on non-secure (SSL/TLS) "
               "connections.<br/>")
        << QByteArray("USER ann\r\nQUIT\r\n") << QStringLiteral("(its connection security is none)");
    QTest::newRow("tls: from the first byte on any port")
        << false << QStringLiteral("tls") << QStringLiteral("tls") << listed << QByteArray("\x16\x03") << QString();
    QTest::newRow("tls: a server without TLS gets nothing of the login")
        << false << QStringLiteral("tls") << QStringLiteral("plain")
        << QStringLiteral("The mail server %1 did not complete the secure connection") << QByteArray("\x16\x03")
        << QString();

    const QByteArray capability = "A1 CAPABILITY\r\n";
    QTest::newRow("IMAP auto: STARTTLS where offered")
        << true << QStringLiteral("auto") << QStringLiteral("stls") << listed << capability + "A2 STARTTLS\r\n"
        << QString();
    QTest::newRow("IMAP auto: in the clear where not, said once")
        << true << QStringLiteral("blank") << QStringLiteral("plain") << listed
        << capability + "A2 AUTHENTICATE PLAIN\r\n"
        << QStringLiteral("(the server offers no STARTTLS)");
    QTest::newRow("IMAP starttls: STARTTLS where offered")
        << true << QStringLiteral("starttls") << QStringLiteral("stls") << listed << capability + "A2 STARTTLS\r\n"
        << QString();
    QTest::newRow("IMAP starttls: nothing of the login where not")
        << true << QStringLiteral("starttls") << QStringLiteral("plain")
        << QStringLiteral("The mail server %1 offers no STARTTLS, so the user name and password were not sent.<br/>")
        << capability + "A2 LOGOUT\r\n"
        << QString();
    QTest::newRow("IMAP none: in the clear, no STARTTLS") << true << QStringLiteral("none") << QStringLiteral("plain")
                                                          << listed << capability + "A2 AUTHENTICATE PLAIN\r\n"
                                                          << QStringLiteral("(its connection security is none)");
    QTest::newRow("IMAP none: a server that requires TLS is sent no password")
        << true << QStringLiteral("none") << QStringLiteral("stls")
        << QStringLiteral("The mail server refused LOGIN: LOGINDISABLED<br/>") << capability + "A2 LOGOUT\r\n"
        << QString();
    QTest::newRow("IMAP tls: from the first byte on any port")
        << true << QStringLiteral("tls") << QStringLiteral("tls") << listed << QByteArray("\x16\x03") << QString();
    QTest::newRow("IMAP tls: a server without TLS gets nothing of the login")
        << true << QStringLiteral("tls") << QStringLiteral("plain")
        << QStringLiteral("The mail server %1 did not complete the secure connection") << QByteArray("\x16\x03")
        << QString();
}

// POP3_Security_n against Dovecot with the upgrade, without it, and with TLS
// from the first byte on a port other than 995 or 993, over POP3 and IMAP:
// what goes on the wire and what the card says.
void TestMailboxTls::securitySetting()
{
    QFETCH(bool, imap);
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
    const int port =
        imap ? (firstByte ? dovecot.imapsPort : dovecot.imapPort) : (firstByte ? dovecot.tlsPort : dovecot.port);
    WireRecorder wire(quint16(port), QHostAddress(firstByte ? dovecot.tlsListenAddress : dovecot.listenAddress));
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(wire.port());
    list(imap ? QStringLiteral("imap://") + address : address);
    QVERIFY2(page().contains(QString(cardLine).replace(QStringLiteral("%1"), address)), qPrintable(page()));
    const QByteArray sent = wire.fromClient();
    QVERIFY2(sent.startsWith(sentFirst), sent.left(60).toHex().constData());
    if (sentFirst.startsWith("\x16") || sentFirst.contains("STLS") || sentFirst.contains("STARTTLS"))
        for (const char* login : {"USER", "PASS", "AUTHENTICATE", "LOGIN"})
            QVERIFY2(!sent.contains(login), login);
    if (logged.isEmpty())
        QVERIFY(!m_harness->log.text().contains(QStringLiteral("without encryption")));
    else
        QCOMPARE(m_harness->log.text().count(QStringLiteral("Mailbox 1: the password goes to ") + address +
                                             QStringLiteral(" without encryption ") + logged),
                 1);
}

QTEST_GUILESS_MAIN(TestMailboxTls)
#include "test_mailbox_tls.moc"
