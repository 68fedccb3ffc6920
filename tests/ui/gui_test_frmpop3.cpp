#include "base/settings.h"
#include "test_support.h"
#include "ui/mailbox_accounts_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestFrmPop3 : public QObject
{
    Q_OBJECT

private slots:
    void opensWithEightRowsOfStoredValues();
    void typingStoresAtOnceAndWarnsAboutBlanks();
    void leavingABoxStoresIt();
    void closeButtonClosesTheWindow();
    void securityIsChosenBesideEachAccount();
};

void TestFrmPop3::opensWithEightRowsOfStoredValues()
{
    TestEnvironment env;
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_Pass_4"), QStringLiteral("hunter2"));
    frmpop3 window;
    window.openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Remote mailboxes (POP3)"));
    QCOMPARE(window.frame->title(),
             QStringLiteral("Set-up your POP3 mailbox accounts that you want to check via WAP:"));
    for (int row = 0; row < MailboxAccounts::rowCount; ++row) {
        QCOMPARE(window.btitle[row]->text(), QStringLiteral("blank"));
        QCOMPARE(window.bcommand[row]->text(), QStringLiteral("blank"));
        QCOMPARE(window.buser[row]->text(), QStringLiteral("blank"));
        QCOMPARE(window.bpass[row]->echoMode(), QLineEdit::Password);
        QCOMPARE(window.bpin[row]->echoMode(), QLineEdit::Password);
        QCOMPARE(window.bpin[row]->maxLength(), 8);
    }
    QCOMPARE(window.bpass[4]->text(), QStringLiteral("hunter2"));
    QVERIFY(window.findChild<QLineEdit*>(QStringLiteral("bpin7")) == window.bpin[7]);
    QVERIFY(env.settingsText().contains("POP3_Title_7=blank"));
    // The window tells which server names are read over IMAP.
    QVERIFY(window.lblServerForms->isVisible());
    QVERIFY(window.lblServerForms->text().contains(QStringLiteral("imaps://host[:port][/folder]")));
}

void TestFrmPop3::typingStoresAtOnceAndWarnsAboutBlanks()
{
    TestEnvironment env;
    frmpop3 window;
    window.openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.buser[2]->clear();
    window.buser[2]->setFocus();
    QTest::keyClicks(window.buser[2], QStringLiteral("a b"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_User_2")), QStringLiteral("a b"));
    QCOMPARE(env.boxes.texts(), (QStringList{QStringLiteral("White space are not accepted"),
                                             QStringLiteral("White space are not accepted")}));
    QVERIFY(window.buser[2]->hasFocus());

    env.boxes.shown.clear();
    window.btitle[2]->clear();
    QTest::keyClicks(window.btitle[2], QStringLiteral("My work"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_Title_2")), QStringLiteral("My work"));
    QVERIFY(env.boxes.shown.empty());

    window.bpin[2]->clear();
    QTest::keyClicks(window.bpin[2], QStringLiteral("1234567890"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_PIN_2")), QStringLiteral("12345678"));
    QVERIFY(!env.settingsText().contains("12345678"));
}

void TestFrmPop3::leavingABoxStoresIt()
{
    TestEnvironment env;
    frmpop3 window;
    window.openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.bpass[1]->setFocus();
    window.bpass[1]->setText(QStringLiteral("set by paste"));
    window.bpin[1]->setFocus(Qt::TabFocusReason);
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_Pass_1")), QStringLiteral("set by paste"));
    QCOMPARE(env.boxes.texts(), QStringList{QStringLiteral("White space are not accepted")});
}

void TestFrmPop3::closeButtonClosesTheWindow()
{
    TestEnvironment env;
    frmpop3 window;
    window.openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.cmdClose, Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

void TestFrmPop3::securityIsChosenBesideEachAccount()
{
    TestEnvironment env;
    env.writeSettings("[Main]\r\nPOP3_Security_5=STARTTLS\r\n");
    frmpop3 window;
    window.openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.bsecurity[5]->currentText(), QStringLiteral("STARTTLS"));
    QCOMPARE(window.bsecurity[0]->currentText(), QStringLiteral("Automatic"));
    QVERIFY(!env.settingsText().contains("POP3_Security_0"));
    QCOMPARE(window.bsecurity[2]->count(), 4);
    window.bsecurity[2]->setFocus();
    // Down to the last choice, as the keyboard picks it.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(window.bsecurity[2], Qt::Key_Down);
    QCOMPARE(window.bsecurity[2]->currentText(), QStringLiteral("None"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_Security_2")), QStringLiteral("none"));
    QTest::keyClick(window.bsecurity[2], Qt::Key_Up);
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_Security_2")), QStringLiteral("starttls"));
    QVERIFY(window.findChild<QComboBox*>(QStringLiteral("bsecurity7")) == window.bsecurity[7]);
}

QTEST_MAIN(TestFrmPop3)
#include "gui_test_frmpop3.moc"
