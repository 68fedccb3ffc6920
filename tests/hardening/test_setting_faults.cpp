// The settings file when it cannot be written, when the key of the secrets
// cannot be made, when an older version left secrets in plain text, and when
// secrets were protected with another PC's key: the server goes on
// answering, no value already saved is lost, no secret stays readable in the
// file once the program has written it, and a secret that cannot be read
// opens nothing and stays until the owner types a new one.
#include "base/secret_protection.h"
#include "base/settings.h"
#include "launch/launch_commands.h"
#include "mail/mailbox_accounts.h"
#include "mail_test_support.h"
#include "paging/paging_settings.h"
#include "program_harness.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// While it lives, no file of this process can grow beyond one byte, as when
// the disk is full or the settings file may not be written; it holds for
// root as well, whom permissions do not stop.
class FilesCannotGrow
{
public:
    FilesCannotGrow()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FilesCannotGrow()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
};

// The line of a key as the file holds it.
QByteArray storedLine(const QByteArray& text, const QByteArray& key)
{
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(key + '='))
            return line;
    return {};
}

} // namespace

class TestSettingFaults : public QObject
{
    Q_OBJECT

private slots:
    void settingsFileCannotBeWritten();
    void secretKeyCannotBeMade();
    void secretKeyCannotBeWritten();
    void plainSecretsOfAnOlderFileAreProtected();
    void secretsOfAnotherKeyOpenNothingAndStay();
};

void TestSettingFaults::settingsFileCannotBeWritten()
{
    ProgramHarness program;
    MailboxAccounts accounts;
    LaunchCommands commands;
    const QByteArray before = program.env.settingsText();
    {
        FilesCannotGrow full;
        program.server().setup().setLocalPort(QStringLiteral("8282"));
        program.server().setup().setPinCode(QStringLiteral("1111"));
        accounts.setValue(2, MailboxAccounts::Pass, QStringLiteral("new-pass"));
        commands.setPin(3, QStringLiteral("2222"));
        WriteSetting(QStringLiteral("Pager"), QStringLiteral("To"), QStringLiteral("someone@example.org"));
        QVERIFY(isDeck(program.get("/index.wml")));
    }
    QCOMPARE(program.env.settingsText(), before);
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("PIN_Code")), ProgramHarness::mainPin);
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_Pass_2")), blankValue);
    QCOMPARE(ReadSetting(QStringLiteral("Pager"), QStringLiteral("To")), blankValue);
    QVERIFY(QDir(program.env.path(QString())).entryList({QStringLiteral("*.ini*")}, QDir::Files).size() == 1);
    QVERIFY(isDeck(program.get("/ocal?caltp=D&dat=12/17"), QStringLiteral("Online Calendar")));
    // Writable again, a change is stored as usual.
    program.server().setup().setLocalPort(QStringLiteral("8282"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("Local_Port")), QStringLiteral("8282"));
}

// The key file's folder cannot be created: a secret that cannot be
// protected is not stored at all, so the PIN already saved stays.
void TestSettingFaults::secretKeyCannotBeMade()
{
    ProgramHarness program;
    const QByteArray before = program.env.settingsText();
    QVERIFY(before.contains("PIN_Code=qwsec1:"));
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    program.writeFile(program.env.path(QStringLiteral("not-a-folder")), "x");
    qputenv("XDG_CONFIG_HOME", program.env.path(QStringLiteral("not-a-folder/config")).toUtf8());
    program.server().setup().setPinCode(QStringLiteral("1111"));
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_Pass_4"), QStringLiteral("pw-4"));
    qputenv("XDG_CONFIG_HOME", configHome);
    QCOMPARE(program.env.settingsText(), before);
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("PIN_Code")), ProgramHarness::mainPin);
    // The field keeps the change until the program ends, as with any failed write.
    QVERIFY(isDeck(program.get("/atsk?caltp=Kept&dat=x&pin=1111"), QStringLiteral("task added")));
}

// The first secret makes the key: written only in part, it would be kept in
// memory and cut on disk, and the secrets protected with it lost at the next start.
void TestSettingFaults::secretKeyCannotBeWritten()
{
    TestEnvironment env;
    env.writeSettings("[Main]\r\nLocal_Port=81\r\n");
    const QString keyFile = SecretProtection::keyFilePath();
    QVERIFY(!QFile::exists(keyFile));
    {
        FilesCannotGrow full;
        WriteSetting(QStringLiteral("Main"), QStringLiteral("PIN_Code"), QStringLiteral("1234"));
    }
    QVERIFY(!QFile::exists(keyFile));
    QCOMPARE(env.settingsText(), QByteArray("[Main]\r\nLocal_Port=81\r\n"));
    WriteSetting(QStringLiteral("Main"), QStringLiteral("PIN_Code"), QStringLiteral("1234"));
    QCOMPARE(QFileInfo(keyFile).size(), qint64(32));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("PIN_Code")), QStringLiteral("1234"));
}

void TestSettingFaults::plainSecretsOfAnOlderFileAreProtected()
{
    ProgramHarness program("CMD_Title_0=Rec\r\nCMD_Command_0=/bin/true\r\nCMD_PIN_0=1357\r\nPOP3_Server_1=x\r\n"
                           "POP3_Pass_1=pw-5531\r\nPOP3_PIN_1=5577\r\nCMD_PIN_2=blank\r\n");
    const QByteArray text = program.env.settingsText();
    for (const char* secret : {"8642", "1357", "pw-5531", "5577"})
        QVERIFY2(!text.contains(secret), secret);
    QVERIFY(text.contains("CMD_PIN_2=blank"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("CMD_PIN_0")), QStringLiteral("1357"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_Pass_1")), QStringLiteral("pw-5531"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_PIN_1")), QStringLiteral("5577"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("PIN_Code")), ProgramHarness::mainPin);
}

// A launch command and a mailbox whose own PINs another PC's key protected,
// beside a main PIN code that reads: the main PIN does not stand in for them,
// loading the windows' rows writes nothing back, and the owner's new PIN
// replaces the one that cannot be read.
void TestSettingFaults::secretsOfAnotherKeyOpenNothingAndStay()
{
    TestEnvironment keys;
    ScriptedPop3 pop3({"From: Ann <ann@example.org>\r\nSubject: Hello\r\n\r\nText\r\n"});
    pop3.password = "pw-5531";
    const QString marker = keys.path(QStringLiteral("launched"));
    ProgramHarness program("CMD_Title_0=Recorder\r\nCMD_Command_0=\"" ARGS_RECORDER "\" " + marker.toUtf8() +
                           "\r\nCMD_PIN_0=" + keys.sealedElsewhere(QStringLiteral("1357")).toUtf8() +
                           "\r\nPOP3_Title_1=Box\r\nPOP3_Server_1=" + pop3.address().toUtf8() +
                           "\r\nPOP3_User_1=ann\r\nPOP3_Pass_1=pw-5531\r\nPOP3_PIN_1=" +
                           keys.sealedElsewhere(QStringLiteral("5577")).toUtf8() + "\r\n[Pager]\r\nSMTP_Pass=" +
                           keys.sealedElsewhere(QStringLiteral("smtp-pw")).toUtf8() + "\r\n");
    for (const char* key : {"CMD_PIN_0", "POP3_PIN_1", "SMTP_Pass"})
        QCOMPARE(program.loggedCount(QString::fromLatin1(key) + QStringLiteral(" cannot be read with this PC's key ") +
                                     SecretProtection::shownKeyFilePath() +
                                     QStringLiteral(": it was sealed with another key")),
                 1);
    QCOMPARE(program.env.boxes.shown.size(), size_t(1));
    QCOMPARE(program.env.boxes.shown.front().text.count(QStringLiteral("it was sealed with another key")), 3);

    // Four wrong PINs: one fewer than locks the address.
    for (const char* pin : {"8642", "1357"})
        QVERIFY(isDeck(program.get("/comd?caltp=0&par=x&pin=" + QByteArray(pin)), QStringLiteral("Invalid PIN")));
    for (const char* pin : {"8642", "5577"})
        QVERIFY(isDeck(program.get("/pop3?caltp=1&pin=" + QByteArray(pin)), QStringLiteral("Invalid PIN")));
    QTest::qWait(100);
    QVERIFY(!QFile::exists(marker));
    QVERIFY(pop3.commands.isEmpty());

    // The windows' rows are loaded as the windows do, the boxes left as they are shown.
    const QByteArray stored = program.env.settingsText();
    const QByteArrayList unreadable = {"CMD_PIN_0", "POP3_PIN_1", "SMTP_Pass"};
    LaunchCommands commands;
    commands.load();
    MailboxAccounts accounts;
    accounts.load();
    PagingSettings paging;
    paging.load();
    program.server().setup().setPinCode(program.server().setup().pinCode());
    for (const QByteArray& key : unreadable)
        QCOMPARE(storedLine(program.env.settingsText(), key), storedLine(stored, key));
    QVERIFY(commands.pinUnreadable(0));
    QCOMPARE(commands.shownPin(0), QString());
    QVERIFY(accounts.unreadable(1, MailboxAccounts::Pin));
    QVERIFY(!accounts.unreadable(1, MailboxAccounts::Pass));
    QVERIFY(!program.server().setup().pinCodeUnreadable());

    // The owner types new PINs: they replace the ones that cannot be read, and open.
    commands.setPin(0, QStringLiteral("2222"));
    accounts.setValue(1, MailboxAccounts::Pin, QStringLiteral("3333"));
    QVERIFY(!commands.pinUnreadable(0));
    QVERIFY(!accounts.unreadable(1, MailboxAccounts::Pin));
    QVERIFY(isDeck(program.get("/comd?caltp=0&par=x&pin=2222"), QStringLiteral("command launched")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
    QVERIFY(isDeck(program.get("/pop3?caltp=1&pin=3333"), QStringLiteral("Mailbox content")));
    QCOMPARE(storedLine(program.env.settingsText(), "SMTP_Pass"), storedLine(stored, "SMTP_Pass"));
}

QTEST_GUILESS_MAIN(TestSettingFaults)
#include "test_setting_faults.moc"
