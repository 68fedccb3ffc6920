#include "mail/mail_server_address.h"
#include "mail/mail_text.h"
#include "mail/mailbox_location.h"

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

QTEST_GUILESS_MAIN(TestMailText)
#include "test_mail_text.moc"
