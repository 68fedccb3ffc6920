#include "mail/mail_security.h"
#include "mail/mail_server_address.h"
#include "mail/mail_text.h"
#include "mail/mailbox_location.h"
#include "mail/sender_text.h"

#include <QtTest>

class TestMailText : public QObject
{
    Q_OBJECT

private slots:
    void mailBytes_data();
    void mailBytes();
    void serverAddress_data();
    void serverAddress();
    void mailboxLocation_data();
    void mailboxLocation();
    void sender_data();
    void sender();
    void securityMode_data();
    void securityMode();
};

void TestMailText::mailBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("plain") << QStringLiteral("plain");
    QTest::newRow("utf-8") << QByteArray("Caf\xc3\xa9") << QStringLiteral("Caf\u00e9");
    QTest::newRow("windows-1252") << QByteArray("Caf\xe9 \x80") << QStringLiteral("Caf\u00e9 \u20ac");
    QTest::newRow("utf-8 cut short at the end") << QByteArray("Caf\xc3") << QStringLiteral("Caf\u00C3");
    QTest::newRow("controls replaced") << QByteArray("a\x01\x00"
                                                     "b\tc\r\n",
                                                     8)
                                       << QStringLiteral("a\ufffd\ufffdb\tc\r\n");
}

void TestMailText::mailBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(MailText::fromMailBytes(bytes), text);
}

void TestMailText::serverAddress_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::newRow("name only") << QStringLiteral("mail.example.org") << QStringLiteral("mail.example.org")
                               << QStringLiteral("110");
    QTest::newRow("with port") << QStringLiteral(" 127.0.0.1:40110 ") << QStringLiteral("127.0.0.1")
                               << QStringLiteral("40110");
    QTest::newRow("port not a number") << QStringLiteral("host:pop") << QStringLiteral("host:pop")
                                       << QStringLiteral("110");
    QTest::newRow("two colons") << QStringLiteral("a:b:1") << QStringLiteral("a:b:1") << QStringLiteral("110");
}

void TestMailText::serverAddress()
{
    QFETCH(QString, setting);
    QFETCH(QString, host);
    QFETCH(QString, port);
    const MailServerAddress address = MailServerAddress::parse(setting, QStringLiteral("110"));
    QCOMPARE(address.host, host);
    QCOMPARE(address.port, port);
}

void TestMailText::mailboxLocation_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("imap");
    QTest::addColumn<bool>("imaps");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("folder");
    QTest::newRow("POP3 name") << QStringLiteral("mail.example.org") << false << false
                               << QStringLiteral("mail.example.org") << QStringLiteral("110") << QString();
    QTest::newRow("POP3 with port") << QStringLiteral("127.0.0.1:995") << false << false << QStringLiteral("127.0.0.1")
                                    << QStringLiteral("995") << QString();
    QTest::newRow("imap, INBOX by default")
        << QStringLiteral(" imap://mail.example.org ") << true << false << QStringLiteral("mail.example.org")
        << QStringLiteral("143") << QStringLiteral("INBOX");
    QTest::newRow("imaps with port and folder")
        << QStringLiteral("imaps://127.0.0.1:40993/Archive/2026") << true << true << QStringLiteral("127.0.0.1")
        << QStringLiteral("40993") << QStringLiteral("Archive/2026");
    QTest::newRow("imaps without port") << QStringLiteral("IMAPS://host/Entw\u00fcrfe") << true << true
                                        << QStringLiteral("host") << QStringLiteral("993")
                                        << QStringLiteral("Entw\u00fcrfe");
    QTest::newRow("empty folder is INBOX")
        << QStringLiteral("imap://host:1143/") << true << false << QStringLiteral("host") << QStringLiteral("1143")
        << QStringLiteral("INBOX");
    QTest::newRow("another scheme is a POP3 name")
        << QStringLiteral("pop3://host") << false << false << QStringLiteral("pop3://host") << QStringLiteral("110")
        << QString();
}

void TestMailText::mailboxLocation()
{
    QFETCH(QString, setting);
    QFETCH(bool, imap);
    QFETCH(bool, imaps);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, folder);
    const MailboxLocation location = MailboxLocation::parse(setting);
    QCOMPARE(location.protocol == MailboxLocation::Imap, imap);
    QCOMPARE(location.imaps, imaps);
    QCOMPARE(location.address.host, host);
    QCOMPARE(location.address.port, port);
    QCOMPARE(location.folder, folder);
}

void TestMailText::sender_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QString>("shown");
    QTest::newRow("name and address") << QByteArray("Ann Lee <ann@example.org>") << QStringLiteral("ann@example.org");
    QTest::newRow("bare address") << QByteArray("carl@example.org") << QStringLiteral("carl@example.org");
    QTest::newRow("quoted local part kept")
        << QByteArray("\"Big Bug bb\"@bug.com") << QStringLiteral("\"Big Bug bb\"@bug.com");
    QTest::newRow("comments and folding dropped")
        << QByteArray("pete(his account)@silly.test (Pete)\n\t") << QStringLiteral("pete@silly.test");
    QTest::newRow("quoted name with an angle")
        << QByteArray("\"a <b>\" <c@d.example>") << QStringLiteral("c@d.example");
    QTest::newRow("first of a list") << QByteArray("a@x.example, b@y.example") << QStringLiteral("a@x.example");
    QTest::newRow("group") << QByteArray("Team: d@t.example, e@t.example;") << QStringLiteral("d@t.example");
    QTest::newRow("obsolete route") << QByteArray("<@relay.example:f@g.example>") << QStringLiteral("f@g.example");
    QTest::newRow("null sender") << QByteArray("MAILER DAEMON <>") << QStringLiteral("MAILER DAEMON <>");
    QTest::newRow("null sender, quoted encoded name")
        << QByteArray("\"=?utf-8?q?Mail_J=C3=B6rg?=\" < >") << QStringLiteral("Mail J\u00f6rg <>");
    QTest::newRow("null sender alone") << QByteArray("<>") << QStringLiteral("<>");
    QTest::newRow("no address") << QByteArray("undisclosed-recipients:;") << QStringLiteral("undisclosed-recipients:;");
    QTest::newRow("no address that can be one")
        << QByteArray("Tom <tom&jerry<x@example.org>") << QStringLiteral("Tom <tom&jerry<x@example.org>");
}

void TestMailText::sender()
{
    QFETCH(QByteArray, from);
    QFETCH(QString, shown);
    QCOMPARE(SenderText::fromHeader(from, QByteArray()), shown);
}

void TestMailText::securityMode_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("written");
    QTest::newRow("missing") << QStringLiteral("blank") << int(MailSecurity::Auto) << QStringLiteral("auto");
    QTest::newRow("auto") << QStringLiteral("auto") << int(MailSecurity::Auto) << QStringLiteral("auto");
    QTest::newRow("tls, any case") << QStringLiteral(" TLS ") << int(MailSecurity::Tls) << QStringLiteral("tls");
    QTest::newRow("starttls") << QStringLiteral("starttls") << int(MailSecurity::StartTls)
                              << QStringLiteral("starttls");
    QTest::newRow("none") << QStringLiteral("None") << int(MailSecurity::None) << QStringLiteral("none");
    QTest::newRow("unknown") << QStringLiteral("ssl") << int(MailSecurity::Auto) << QStringLiteral("auto");
}

void TestMailText::securityMode()
{
    QFETCH(QString, setting);
    QFETCH(int, mode);
    QFETCH(QString, written);
    const MailSecurity read = MailSecurityMode::fromSetting(setting);
    QCOMPARE(int(read), mode);
    QCOMPARE(MailSecurityMode::settingText(read), written);
}

QTEST_GUILESS_MAIN(TestMailText)
#include "test_mail_text.moc"
