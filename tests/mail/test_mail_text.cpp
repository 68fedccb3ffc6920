#include "mail/mail_server_address.h"
#include "mail/mail_text.h"

#include <QtTest>

class TestMailText : public QObject
{
    Q_OBJECT

private slots:
    void mailBytes_data();
    void mailBytes();
    void serverAddress_data();
    void serverAddress();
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

QTEST_GUILESS_MAIN(TestMailText)
#include "test_mail_text.moc"
