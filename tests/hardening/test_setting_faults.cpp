// The settings file when it cannot be written, when the key of the secrets
// cannot be made, and when an older version left secrets in plain text: the
// server goes on answering, no value already saved is lost, and no secret
// stays readable in the file once the program has written it.
#include "base/secret_protection.h"
#include "base/settings.h"
#include "launch/launch_commands.h"
#include "mail/mailbox_accounts.h"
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

} // namespace

class TestSettingFaults : public QObject
{
    Q_OBJECT

private slots:
    void settingsFileCannotBeWritten();
    void secretKeyCannotBeMade();
    void secretKeyCannotBeWritten();
    void plainSecretsOfAnOlderFileAreProtected();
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

QTEST_GUILESS_MAIN(TestSettingFaults)
#include "test_setting_faults.moc"
