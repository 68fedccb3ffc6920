// The sender against aiosmtpd with TLS and authentication: STARTTLS with
// AUTH PLAIN or LOGIN, TLS from the first byte on port 465, the plain
// dialogue on port 25, and the servers that must get no password: a refused
// certificate, or no TLS offered while a user name is set.
#include "base/settings.h"
#include "mail/client_connection.h"
#include "paging/client_line_dialogue.h"
#include "paging/smtp_sender.h"
#include "smtp_recorder.h"
#include "test_certificates.h"
#include "test_support.h"
#include "wire_recorder.h"

#include <QtTest>

#include <memory>

namespace {

const QString user = QStringLiteral("pager");
const QString password = QStringLiteral("pw-smtp-8642");

QStringList tlsOptions(const TestCertificates& certificates, TestCertificates::Server server)
{
    return {QStringLiteral("--certificate"), certificates.certificate(server), QStringLiteral("--key"),
            certificates.key(server)};
}

QStringList loginOptions(const QString& mechanisms = QStringLiteral("PLAIN,LOGIN"))
{
    return {QStringLiteral("--login"), user + QLatin1Char(':') + password, QStringLiteral("--mechanisms"), mechanisms};
}

} // namespace

class SmtpTlsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startTlsThenLogin_data();
    void startTlsThenLogin();
    void tlsFromTheFirstByteOnPort465();
    void homeServerWithItsOwnCertificate();
    void wrongPasswordIsRefused();
    void refusedCertificateSendsNoPassword_data();
    void refusedCertificateSendsNoPassword();
    void noTlsOfferedGetsNoPassword();
    void plainDialogueOnPort25();

private:
    MailMessage mail(const QString& server, const QString& login = user) const;
    MailResult send(const MailMessage& mail) { return SmtpSender(*m_link).send(mail); }
    // Starts a server of its own with the options; null (the test failed) when it did not start.
    std::unique_ptr<SmtpRecorder> server(const QStringList& options, const QString& host = QString(), int port = 0);

    TestCertificates m_certificates;
    QString m_port465Address;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ClientConnection> m_client;
    std::unique_ptr<ClientLineDialogue> m_link;
    std::unique_ptr<ClockDriver> m_driver;
};

void SmtpTlsTest::initTestCase()
{
    m_port465Address = freeLoopbackAddress(SmtpSender::tlsPort);
    const QString failure =
        m_certificates.create(m_port465Address.isEmpty() ? QStringList() : QStringList{m_port465Address});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void SmtpTlsTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    WriteSetting(QStringLiteral("Main"), QStringLiteral("TLS_CA_File"), m_certificates.authority());
    m_client = std::make_unique<ClientConnection>();
    m_link = std::make_unique<ClientLineDialogue>(*m_client);
    m_driver = std::make_unique<ClockDriver>(m_env->clock, 1, 50);
}

void SmtpTlsTest::cleanup()
{
    QVERIFY(!m_client->isBusy());
    m_driver.reset();
    m_link.reset();
    m_client.reset();
    m_env.reset();
}

std::unique_ptr<SmtpRecorder> SmtpTlsTest::server(const QStringList& options, const QString& host, int port)
{
    auto smtp = std::make_unique<SmtpRecorder>();
    smtp->options = options;
    if (!host.isEmpty()) {
        smtp->host = host;
        smtp->port = port;
    }
    const QString failure = smtp->start();
    if (!failure.isEmpty()) {
        qWarning("%s", qPrintable(failure));
        return nullptr;
    }
    return smtp;
}

MailMessage SmtpTlsTest::mail(const QString& server, const QString& login) const
{
    MailMessage mail;
    mail.server = server;
    mail.user = login;
    mail.password = login.isEmpty() ? QString() : password;
    mail.from = QStringLiteral("pager@example.org");
    mail.to = QStringLiteral("owner@example.org");
    mail.subject = QStringLiteral("Reminder");
    mail.body = QStringLiteral("Calendar item:\r12/17 10:00 - 11:00\r Review\r");
    return mail;
}

void SmtpTlsTest::startTlsThenLogin_data()
{
    QTest::addColumn<QString>("mechanisms");
    QTest::addColumn<QByteArray>("login");
    QTest::newRow("AUTH PLAIN") << QStringLiteral("PLAIN,LOGIN") << QByteArray("AUTH PLAIN ");
    QTest::newRow("AUTH LOGIN when PLAIN is not offered") << QStringLiteral("LOGIN") << QByteArray("AUTH LOGIN");
}

void SmtpTlsTest::startTlsThenLogin()
{
    QFETCH(QString, mechanisms);
    QFETCH(QByteArray, login);
    const auto smtp = server(tlsOptions(m_certificates, TestCertificates::Loopback) + loginOptions(mechanisms));
    QVERIFY(smtp);
    WireRecorder wire(quint16(smtp->port));
    const MailResult result = send(mail(QStringLiteral("127.0.0.1:%1").arg(wire.port())));
    QCOMPARE(result.outcome, MailResult::Sent);
    const QByteArrayList commands = smtp->commands();
    QCOMPARE(commands.mid(0, 3), (QByteArrayList{"EHLO Zorbel", "STARTTLS", "EHLO Zorbel"}));
    QVERIFY2(commands.value(3).startsWith(login), commands.value(3).constData());
    QVERIFY(commands.contains("mail from: <pager@example.org>"));
    QCOMPARE(smtp->messages().size(), 1);
    // Only the greeting and STARTTLS cross the wire in the clear.
    const QByteArray sent = wire.fromClient();
    QVERIFY2(sent.startsWith("EHLO Zorbel\r\nSTARTTLS\r\n"), sent.left(40).constData());
    for (const QByteArray& secret : {password.toUtf8(), password.toUtf8().toBase64(), QByteArray("AUTH")})
        QVERIFY2(!sent.contains(secret), secret.constData());
}

void SmtpTlsTest::tlsFromTheFirstByteOnPort465()
{
    if (m_port465Address.isEmpty())
        QSKIP("port 465 cannot be bound by this user");
    const auto smtp = server(tlsOptions(m_certificates, TestCertificates::Loopback) + loginOptions() +
                                 QStringList{QStringLiteral("--implicit-tls")},
                             m_port465Address, SmtpSender::tlsPort);
    QVERIFY(smtp);
    const MailResult result = send(mail(smtp->address()));
    QVERIFY2(result.outcome == MailResult::Sent, qPrintable(result.failure));
    QCOMPARE(smtp->commands().value(0), QByteArray("EHLO Zorbel"));
    QVERIFY(smtp->commands().value(1).startsWith("AUTH PLAIN "));
    QCOMPARE(smtp->messages().size(), 1);
}

void SmtpTlsTest::homeServerWithItsOwnCertificate()
{
    WriteSetting(QStringLiteral("Main"), QStringLiteral("TLS_CA_File"),
                 m_certificates.certificate(TestCertificates::SelfSigned));
    const auto smtp = server(tlsOptions(m_certificates, TestCertificates::SelfSigned) + loginOptions());
    QVERIFY(smtp);
    const MailResult result = send(mail(smtp->address()));
    QVERIFY2(result.outcome == MailResult::Sent, qPrintable(result.failure));
    QCOMPARE(smtp->messages().size(), 1);
}

void SmtpTlsTest::wrongPasswordIsRefused()
{
    const auto smtp = server(tlsOptions(m_certificates, TestCertificates::Loopback) + loginOptions());
    QVERIFY(smtp);
    MailMessage wrong = mail(smtp->address());
    wrong.password = QStringLiteral("not-it");
    const MailResult result = send(wrong);
    QCOMPARE(result.outcome, MailResult::Failed);
    QVERIFY2(result.failure.startsWith(QStringLiteral("the SMTP server answered: 535")), qPrintable(result.failure));
    QVERIFY(!result.failure.contains(QStringLiteral("not-it")));
    QVERIFY(smtp->messages().isEmpty());
}

void SmtpTlsTest::refusedCertificateSendsNoPassword_data()
{
    QTest::addColumn<int>("certificate");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("why");
    QTest::newRow("unknown authority") << int(TestCertificates::Loopback) << false
                                       << QStringLiteral("the server's certificate is from an unknown authority");
    QTest::newRow("wrong host") << int(TestCertificates::WrongHost) << true
                                << QStringLiteral("the server's certificate is not for 127.0.0.1 (wrong host)");
    QTest::newRow("expired") << int(TestCertificates::Expired) << true
                             << QStringLiteral("the server's certificate has expired");
}

void SmtpTlsTest::refusedCertificateSendsNoPassword()
{
    QFETCH(int, certificate);
    QFETCH(bool, trusted);
    QFETCH(QString, why);
    if (!trusted)
        WriteSetting(QStringLiteral("Main"), QStringLiteral("TLS_CA_File"), QString());
    const auto smtp = server(tlsOptions(m_certificates, TestCertificates::Server(certificate)) + loginOptions());
    QVERIFY(smtp);
    WireRecorder wire(quint16(smtp->port));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(wire.port());
    const MailResult result = send(mail(address));
    QCOMPARE(result.outcome, MailResult::Failed);
    QCOMPARE(result.failure,
             QStringLiteral("the SMTP server ") + address + QStringLiteral(" could not be trusted: ") + why);
    QCOMPARE(m_env->boxes.texts(),
             QStringList{QStringLiteral("The connection to 127.0.0.1 could not be secured: ") + why});
    QCOMPARE(smtp->commands(), (QByteArrayList{"EHLO Zorbel", "STARTTLS"}));
    QVERIFY(!wire.fromClient().contains(password.toUtf8().toBase64()));
    QVERIFY(smtp->messages().isEmpty());
}

void SmtpTlsTest::noTlsOfferedGetsNoPassword()
{
    // A careless server that takes AUTH in the clear.
    const auto smtp = server(loginOptions() + QStringList{QStringLiteral("--auth-in-clear")});
    QVERIFY(smtp);
    WireRecorder wire(quint16(smtp->port));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(wire.port());
    const MailResult result = send(mail(address));
    QCOMPARE(result.outcome, MailResult::Failed);
    QCOMPARE(result.failure, QStringLiteral("the SMTP server ") + address +
                                 QStringLiteral(" offers no encryption (STARTTLS), so the password was not sent"));
    QVERIFY(wire.sessions().front().fromServer.contains("250-AUTH LOGIN PLAIN"));
    QCOMPARE(wire.fromClient(), QByteArray("EHLO Zorbel\r\nQUIT\r\n"));
    QVERIFY(smtp->messages().isEmpty());
}

void SmtpTlsTest::plainDialogueOnPort25()
{
    const QString address = freeLoopbackAddress(SmtpSender::defaultPort);
    if (address.isEmpty())
        QSKIP("port 25 cannot be bound by this user");
    // The server offers STARTTLS; without a user name port 25 keeps the plain dialogue.
    const auto smtp = server(tlsOptions(m_certificates, TestCertificates::Loopback));
    QVERIFY(smtp);
    WireRecorder wire(quint16(smtp->port), QHostAddress::LocalHost, QHostAddress(address), SmtpSender::defaultPort);
    m_env->clock.set(QDateTime(QDate(2026, 12, 7), QTime(10, 5, 3), Qt::UTC));
    m_driver.reset();
    QCOMPARE(send(mail(address, QString())).outcome, MailResult::Sent);
    QCOMPARE(withoutMessageId(wire.fromClient()), QByteArray("helo Zorbel\r\n"
                                                             "mail from: <pager@example.org>\r\n"
                                                             "rcpt to: <owner@example.org>\r\n"
                                                             "data\r\n"
                                                             "Date: Mon, 07 Dec 2026 10:05:03 GMT\r\n"
                                                             "From: pager@example.org\r\n"
                                                             "To: owner@example.org\r\n"
                                                             "Subject: Reminder\r\n"
                                                             "\r\n"
                                                             "Calendar item:\r\n12/17 10:00 - 11:00\r\n Review\r\n\r\n"
                                                             ".\r\n"
                                                             "QUIT\r\n"));
}

QTEST_GUILESS_MAIN(SmtpTlsTest)
#include "test_smtp_tls.moc"
