// What a start of the program does to the settings file and to the key of
// its secrets: a plain start leaves the file as it is; a start without the
// right key keeps every secret byte for byte and says which cannot be read
// and why, so that putting the key back brings them all back; and a start
// removes what a killed write of the program left, and nothing else.
#include "base/settings.h"
#include "headless_program.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString keyShown = QStringLiteral("~/.config/quillmoor_wap/secret.key");

struct Secret
{
    const char* section;
    const char* key;
    const char* value;
};
// In the order the program names them.
const Secret secrets[] = {{"Main", "PIN_Code", "8642"},
                          {"Pager", "SMTP_Pass", "smtp-pw"},
                          {"Main", "CMD_PIN_0", "1357"},
                          {"Main", "POP3_Pass_1", "pw-5531"},
                          {"Main", "POP3_PIN_1", "5577"}};

struct Printed
{
    QByteArray output;
    QByteArray errors;
    // What the phone got for the path it asked for.
    QByteArray answer;
    QByteArray all() const { return output + errors; }
};

struct FileState
{
    QByteArray content;
    qint64 modified = 0;
    ino_t inode = 0;
    bool operator==(const FileState& other) const
    {
        return content == other.content && modified == other.modified && inode == other.inode;
    }
};

FileState stateOf(const QString& path)
{
    FileState state;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        state.content = file.readAll();
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        state.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        state.inode = info.st_ino;
    }
    return state;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
}

// Whether an answer is a card of that title.
bool isCard(const QByteArray& answer, const QByteArray& title)
{
    return answer.startsWith("HTTP/1.1 200 OK") &&
           (answer.contains("title = \"" + title + "\"") || answer.contains("title=\"" + title + "\""));
}

// The number of a process that has ended.
qint64 endedProcess()
{
    QProcess process;
    process.start(QStringLiteral("sleep"), {QStringLiteral("0")});
    process.waitForStarted();
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

} // namespace

class TestSettingsFileStarts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void plainStartLeavesTheFileAsItIs_data();
    void plainStartLeavesTheFileAsItIs();
    void secretsSurviveAStartWithoutTheirKey_data();
    void secretsSurviveAStartWithoutTheirKey();
    void startRemovesOnlyWhatAKilledWriteLeft();
    void killedStartsLeaveAWholeFileAndNoLeftover();

private:
    // Starts the program (windowed on the offscreen platform unless
    // headless), asks it for the path (when one is given), and ends it.
    Printed runOnce(bool headless = true, const QByteArray& path = {});
    QString keyFile() const { return m_program->env.path(QStringLiteral(".config/quillmoor_wap/secret.key")); }
    QStringList besideTheSettings() const
    {
        return QDir(m_program->env.path(QString())).entryList({QStringLiteral("quillmoor_wap.ini*")}, QDir::Files);
    }

    std::unique_ptr<HeadlessProgram> m_program;
    QByteArray m_configHome;
};

void TestSettingsFileStarts::init()
{
    m_program = std::make_unique<HeadlessProgram>();
    // The key lies where a user's does, under the home folder, as the log names it.
    m_configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_program->env.path(QStringLiteral(".config")).toUtf8());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_program->env.path(QString()));
    m_program->process.setProcessEnvironment(environment);
}

void TestSettingsFileStarts::cleanup()
{
    m_program.reset();
    qputenv("XDG_CONFIG_HOME", m_configHome);
}

Printed TestSettingsFileStarts::runOnce(bool headless, const QByteArray& path)
{
    HeadlessProgram& program = *m_program;
    program.windowed = !headless;
    const bool listening = program.start();
    const QByteArray answer = listening && !path.isEmpty() ? program.askForDeck(path) : QByteArray();
    const bool ended = program.terminate();
    const Printed printed{program.process.readAllStandardOutput(), program.process.readAllStandardError(), answer};
    if (!listening || !ended)
        qWarning("the program did not listen or did not end cleanly:\n%s", printed.all().constData());
    return printed;
}

void TestSettingsFileStarts::plainStartLeavesTheFileAsItIs_data()
{
    QTest::addColumn<bool>("headless");
    QTest::newRow("headless") << true;
    QTest::newRow("windows") << false;
}

void TestSettingsFileStarts::plainStartLeavesTheFileAsItIs()
{
    QFETCH(bool, headless);
    const QString settings = m_program->env.settingsFile();
    m_program->env.writeSettings(m_program->env.settingsText() + "Auto_Start=1\r\nPIN_Code=2468\r\n");
    // The first start fills in the defaults and protects the plain PIN.
    runOnce(headless);
    const FileState first = stateOf(settings);
    QVERIFY(first.content.contains("WAP_Directory="));
    QVERIFY(first.content.contains("PIN_Code=qwsec1:"));
    QVERIFY(!first.content.contains("2468"));
    const Printed printed = runOnce(headless);
    QVERIFY2(stateOf(settings) == first, printed.all().constData());
    QCOMPARE(besideTheSettings(), QStringList{QStringLiteral("quillmoor_wap.ini")});
}

void TestSettingsFileStarts::secretsSurviveAStartWithoutTheirKey_data()
{
    QTest::addColumn<bool>("keyStays");
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("new home without the key") << false << QByteArray() << "the key file does not exist";
    QTest::newRow("key of another PC") << true << QByteArray(32, 'k') << "it was sealed with another key";
    QTest::newRow("newline added by an editor")
        << true << QByteArray("\n") << "the key file is not a valid key (33 bytes, a key has 32)";
    QTest::newRow("emptied") << true << QByteArray("") << "the key file is not a valid key (0 bytes, a key has 32)";
}

void TestSettingsFileStarts::secretsSurviveAStartWithoutTheirKey()
{
    QFETCH(bool, keyStays);
    QFETCH(QByteArray, damage);
    QFETCH(QString, reason);
    // A first start fills in the defaults; the secrets are then stored as the windows store them.
    runOnce();
    for (const Secret& secret : secrets)
        WriteSetting(QString::fromLatin1(secret.section), QString::fromLatin1(secret.key),
                     QString::fromLatin1(secret.value));
    const QByteArray sealed = m_program->env.settingsText();
    QCOMPARE(sealed.count("qwsec1:"), 5);
    const QByteArray key = stateOf(keyFile()).content;
    QCOMPARE(key.size(), 32);

    // An editor's newline is added to the key; another PC's key replaces it.
    const QByteArray damaged = damage == "\n" ? key + damage : damage;
    if (keyStays)
        writeFile(keyFile(), damaged);
    else
        QVERIFY(QFile::remove(keyFile()));
    const Printed printed = runOnce(true, "/atsk?caltp=T&dat=x&pin=8642");
    QVERIFY2(isCard(printed.answer, "Invalid PIN"), printed.answer.constData());
    QCOMPARE(m_program->env.settingsText(), sealed);
    QCOMPARE(QFile::exists(keyFile()), keyStays);
    if (keyStays)
        QCOMPARE(stateOf(keyFile()).content, damaged);
    // Each is named once in the log, and all of them in the one message to
    // the owner (standard error here), after the key file when it is no key.
    const bool keyRefused = reason.startsWith(QLatin1String("the key file is"));
    QByteArrayList message;
    if (keyRefused)
        message << "No secret can be read or stored with this PC's key " + keyShown.toUtf8() + ": " + reason.toUtf8() +
                       "; the file is kept as it is";
    for (const Secret& secret : secrets)
        message << QByteArray(secret.key) + " cannot be read with this PC's key " + keyShown.toUtf8() + ": " +
                       reason.toUtf8();
    for (const QByteArray& line : message)
        QVERIFY2(printed.output.count(line + "\n") == 1, printed.output.constData());
    QCOMPARE(printed.errors, "Quillmoor Wap Server 1.7: " + message.join('\n') + "\n");

    // The key put back, every secret is there again.
    writeFile(keyFile(), key);
    const Printed again = runOnce(true, "/atsk?caltp=T&dat=x&pin=8642");
    QVERIFY2(isCard(again.answer, "task added"), again.answer.constData());
    QVERIFY2(!again.all().contains("cannot be"), again.all().constData());
    for (const Secret& secret : secrets)
        QCOMPARE(ReadSetting(QString::fromLatin1(secret.section), QString::fromLatin1(secret.key)),
                 QString::fromLatin1(secret.value));
}

void TestSettingsFileStarts::startRemovesOnlyWhatAKilledWriteLeft()
{
    WriteSetting(QStringLiteral("Main"), QStringLiteral("PIN_Code"), QStringLiteral("8642"));
    const QString dead = QString::number(endedProcess());
    const QString settings = m_program->env.settingsFile();
    const QStringList left = {settings + ".writing-" + dead, keyFile() + ".writing-" + dead};
    const QStringList kept = {settings + ".writing-" + QString::number(::getpid()), settings + ".writing-12ab",
                              settings + ".a1B2c3", settings + ".backup"};
    for (const QString& path : left + kept)
        writeFile(path, "[Main]\r\nPIN_Code=half");
    runOnce();
    for (const QString& path : left)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    for (const QString& path : kept)
        QVERIFY2(QFile::exists(path), qPrintable(path));
}

// Killed at moments spread over its start-up, while it fills in the defaults
// and protects a plain PIN, the program leaves the settings file whole, old
// or new; and the next start leaves nothing of the killed writes behind.
void TestSettingsFileStarts::killedStartsLeaveAWholeFileAndNoLeftover()
{
    const QByteArray plain = m_program->env.settingsText() + "PIN_Code=2468\r\nPOP3_Pass_3=pw-3\r\n";
    HeadlessProgram& program = *m_program;
    for (int kill = 0; kill < 20; ++kill) {
        program.env.writeSettings(plain);
        program.process.start(HeadlessProgram::binary(), program.arguments());
        QVERIFY(program.process.waitForStarted());
        QTest::qWait(kill * 6);
        program.process.kill();
        // Generous: a killed program under the sanitizers on a loaded machine takes a while to be reaped.
        QVERIFY(program.process.waitForFinished(30000));
        QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("Local_Port")), QString::number(program.port));
        QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("PIN_Code")), QStringLiteral("2468"));
        QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_Pass_3")), QStringLiteral("pw-3"));
    }
    runOnce();
    QCOMPARE(besideTheSettings(), QStringList{QStringLiteral("quillmoor_wap.ini")});
    QCOMPARE(QDir(QFileInfo(keyFile()).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("secret.key")});
}

QTEST_GUILESS_MAIN(TestSettingsFileStarts)
#include "test_settings_file_starts.moc"
