// The headless program ends (SIGTERM) while a phone's mailbox request waits
// for a POP3 server that took the connection and never greeted: it ends at
// once, and the server is sent nothing (no CAPA, no user name, no password).
#include "headless_program.h"
#include "mail_test_support.h"

#include <QtTest>

class MailAtProgramEndTest : public QObject
{
    Q_OBJECT
private slots:
    void sigtermDuringAMailboxWaitSendsNothing();
};

void MailAtProgramEndTest::sigtermDuringAMailboxWaitSendsNothing()
{
    HeadlessProgram program;
    ScriptedPeer pop3;
    program.env.writeSettings(program.env.settingsText() + "POP3_Server_1=127.0.0.1:" + pop3.port().toUtf8() +
                              "\r\nPOP3_User_1=j\xc3\xbcrgen\r\nPOP3_Pass_1=geheim\r\nPOP3_PIN_1=4711\r\n");
    QVERIFY(program.start());
    QTcpSocket phone;
    phone.connectToHost(QHostAddress::LocalHost, quint16(program.port));
    QVERIFY(phone.waitForConnected(5000));
    phone.write("GET /pop3?caltp=1&pin=4711 HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\n\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(pop3.socket != nullptr, 10000);
    QTest::qWait(200);
    QElapsedTimer ending;
    ending.start();
    QVERIFY(program.terminate());
    QVERIFY2(ending.elapsed() < 5000, qPrintable(QString::number(ending.elapsed())));
    QTRY_COMPARE(pop3.socket->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(pop3.received, QByteArray());
}

QTEST_GUILESS_MAIN(MailAtProgramEndTest)
#include "test_mail_at_program_end.moc"
