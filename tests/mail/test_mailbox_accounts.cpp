#include "base/settings.h"
#include "mail/mailbox_accounts.h"
#include "test_support.h"

#include <QtTest>

class TestMailboxAccounts : public QObject
{
    Q_OBJECT

private slots:
    void openingStoresBlankUnderEveryKey();
    void openingShowsStoredValues();
    void blanksAreWarnedAboutAndStored_data();
    void blanksAreWarnedAboutAndStored();
    void secretsAreStoredProtected();
    void unsetSecretsShowEmptyNotMasked();
};

void TestMailboxAccounts::openingStoresBlankUnderEveryKey()
{
    TestEnvironment env;
    MailboxAccounts accounts;
    accounts.load();
    const QString stored = QString::fromUtf8(env.settingsText());
    for (int row = 0; row < MailboxAccounts::rowCount; ++row) {
        for (int field = MailboxAccounts::Title; field <= MailboxAccounts::Pin; ++field) {
            const auto which = MailboxAccounts::Field(field);
            QCOMPARE(accounts.value(row, which), QStringLiteral("blank"));
            QVERIFY2(stored.contains(MailboxAccounts::key(row, which) + QLatin1Char('=')),
                     qPrintable(MailboxAccounts::key(row, which)));
            QCOMPARE(ReadSetting(QStringLiteral("Main"), MailboxAccounts::key(row, which)), QStringLiteral("blank"));
        }
    }
    QVERIFY(env.boxes.shown.empty());
}

void TestMailboxAccounts::openingShowsStoredValues()
{
    TestEnvironment env;
    env.writeSettings("[Main]\r\nPOP3_Title_7=Work\r\nPOP3_Server_7=mail.example.org:995\r\nPOP3_Pass_7=old plain\r\n");
    MailboxAccounts accounts;
    accounts.load();
    QCOMPARE(accounts.value(7, MailboxAccounts::Title), QStringLiteral("Work"));
    QCOMPARE(accounts.value(7, MailboxAccounts::Server), QStringLiteral("mail.example.org:995"));
    QCOMPARE(accounts.value(7, MailboxAccounts::Pass), QStringLiteral("old plain"));
    QCOMPARE(accounts.value(7, MailboxAccounts::User), QStringLiteral("blank"));
}

void TestMailboxAccounts::blanksAreWarnedAboutAndStored_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("warned");
    QTest::newRow("title") << int(MailboxAccounts::Title) << false;
    QTest::newRow("server") << int(MailboxAccounts::Server) << false;
    QTest::newRow("user") << int(MailboxAccounts::User) << true;
    QTest::newRow("password") << int(MailboxAccounts::Pass) << true;
    QTest::newRow("PIN") << int(MailboxAccounts::Pin) << true;
}

void TestMailboxAccounts::blanksAreWarnedAboutAndStored()
{
    QFETCH(int, field);
    QFETCH(bool, warned);
    TestEnvironment env;
    MailboxAccounts accounts;
    const auto which = MailboxAccounts::Field(field);
    QCOMPARE(accounts.setValue(3, which, QStringLiteral("a b")), warned);
    QCOMPARE(env.boxes.texts(), warned ? QStringList{QStringLiteral("White space are not accepted")} : QStringList());
    QCOMPARE(ReadSetting(QStringLiteral("Main"), MailboxAccounts::key(3, which)), QStringLiteral("a b"));
}

void TestMailboxAccounts::secretsAreStoredProtected()
{
    TestEnvironment env;
    MailboxAccounts accounts;
    accounts.setValue(0, MailboxAccounts::Pass, QStringLiteral("hunter2"));
    accounts.setValue(0, MailboxAccounts::Pin, QStringLiteral("2468"));
    accounts.setValue(0, MailboxAccounts::User, QStringLiteral("annuser"));
    const QByteArray stored = env.settingsText();
    QVERIFY(!stored.contains("hunter2"));
    QVERIFY(!stored.contains("2468"));
    QVERIFY(stored.contains("POP3_User_0=annuser"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_Pass_0")), QStringLiteral("hunter2"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_PIN_0")), QStringLiteral("2468"));
}

void TestMailboxAccounts::unsetSecretsShowEmptyNotMasked()
{
    TestEnvironment env;
    MailboxAccounts accounts;
    accounts.load();
    QCOMPARE(accounts.shownValue(0, MailboxAccounts::Pin), QString());
    QCOMPARE(accounts.shownValue(0, MailboxAccounts::Pass), QString());
    QCOMPARE(accounts.shownValue(0, MailboxAccounts::User), QStringLiteral("blank"));
    accounts.setValue(0, MailboxAccounts::Pin, QStringLiteral("77"));
    QCOMPARE(accounts.shownValue(0, MailboxAccounts::Pin), QStringLiteral("77"));
    accounts.setValue(0, MailboxAccounts::Pin, QString());
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_PIN_0")), QStringLiteral("blank"));
}

QTEST_GUILESS_MAIN(TestMailboxAccounts)
#include "test_mailbox_accounts.moc"
