// The owner's data on a PC that other accounts share: what the program makes
// of the store is the owner's alone whatever the umask, folders the owner
// made keep their mode, and a save on a full disk tells the phone the reason
// but not where the store lies.
#include "headless_program.h"

#include <QtTest>

#include <sys/stat.h>

namespace {

const QByteArray mainPin = "8642";

// The permission bits of a file or folder.
int modeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QString octal(int mode)
{
    return QString::number(mode, 8);
}

} // namespace

class TestStorePrivacy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storeIsTheOwnersAlone_data();
    void storeIsTheOwnersAlone();
    void fullDiskNamesTheReasonNotThePath();

private:
    std::unique_ptr<HeadlessProgram> m_program;
    mode_t m_umask = 0;
};

void TestStorePrivacy::init()
{
    // The usual umask, under which every file is readable by every account.
    m_umask = ::umask(022);
    m_program = std::make_unique<HeadlessProgram>();
}

void TestStorePrivacy::cleanup()
{
    m_program.reset();
    ::umask(m_umask);
}

void TestStorePrivacy::storeIsTheOwnersAlone_data()
{
    QTest::addColumn<QByteArray>("request");
    // The folder the request writes to or makes, from the settings file's folder.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("ownersFolder");
    QTest::newRow("task") << "/atsk?caltp=Call&dat=soon&pin=" + mainPin << "pim/tasks" << false;
    QTest::newRow("note") << "/anot?caltp=Idea&dat=more&pin=" + mainPin << "pim/notes" << false;
    QTest::newRow("meeting") << "/acal?caltp=Review&dat=261218&tim=1000&dur=60&rem=15&pin=" + mainPin << "pim/calendar"
                             << false;
    QTest::newRow("contact") << "/acon?caltp=Ann+Lee&dat=Acme&eml=a%40b.org&hom=1&bus=2&pag=3&pin=" + mainPin
                             << "pim/contacts" << false;
    QTest::newRow("inbox") << QByteArray("/oeml") << "pim/inbox" << false;
    QTest::newRow("a folder the owner made") << "/atsk?caltp=Call&dat=soon&pin=" + mainPin << "mine" << true;
}

void TestStorePrivacy::storeIsTheOwnersAlone()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, folder);
    QFETCH(bool, ownersFolder);
    TestEnvironment& env = m_program->env;
    QByteArray settings = env.settingsText() + "PIN_Code=" + mainPin + "\r\n";
    if (ownersFolder) {
        QVERIFY(QDir().mkpath(env.path(folder)));
        settings += "[Store]\r\nTasks=" + env.path(folder).toUtf8() + "\r\n";
    }
    env.writeSettings(settings);
    QVERIFY(m_program->start());
    const QByteArray answer = m_program->askForDeck(request);
    QVERIFY(m_program->terminate());
    QVERIFY2(answer.startsWith("HTTP/1.1 200 OK") && !answer.contains("title = \"Error\""), answer.constData());

    QCOMPARE(octal(modeOf(env.path(folder))), octal(ownersFolder ? 0755 : 0700));
    if (!ownersFolder)
        QCOMPARE(octal(modeOf(env.path(QStringLiteral("pim")))), octal(0700));
    const QStringList parts = folder.endsWith(QLatin1String("inbox"))
                                  ? QStringList{QStringLiteral("new"), QStringLiteral("cur"), QStringLiteral("tmp")}
                                  : QStringList{};
    for (const QString& part : parts)
        QCOMPARE(octal(modeOf(env.path(folder + QLatin1Char('/') + part))), octal(0700));
    const QFileInfoList files = QDir(env.path(folder)).entryInfoList(QDir::Files);
    QCOMPARE(files.size(), parts.isEmpty() ? 1 : 0);
    for (const QFileInfo& file : files)
        QCOMPARE(octal(modeOf(file.filePath())), octal(0600));
    // The page directory is served anyway: its files keep the umask.
    QCOMPARE(octal(modeOf(env.path(QStringLiteral("site/index.wml")))), octal(0644));
}

// The contacts folder is a tmpfs of one page, already full, mounted for the
// program alone (a mount namespace of its own, as an unprivileged user may).
void TestStorePrivacy::fullDiskNamesTheReasonNotThePath()
{
    TestEnvironment& env = m_program->env;
    const QString full = env.path(QStringLiteral("full"));
    QVERIFY(QDir().mkpath(full));
    env.writeSettings(env.settingsText() + "PIN_Code=" + mainPin + "\r\n[Store]\r\nContacts=" + full.toUtf8() + "\r\n");
    const QStringList isolated{QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount")};
    QProcess probe;
    probe.start(QStringLiteral("unshare"), isolated + QStringList{QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        QSKIP("no mount namespace can be made here for a small tmpfs");
    const QString fillAndRun = QStringLiteral("mount -t tmpfs -o size=4k tmpfs \"$1\" && "
                                              "{ head -c 4096 /dev/zero > \"$1/filler\" || true; } && shift && "
                                              "exec \"$@\"");
    QVERIFY(
        m_program->start(QStringLiteral("unshare"), isolated + QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                                                           fillAndRun, QStringLiteral("sh"), full}));
    const QByteArray answer =
        m_program->askForDeck("/acon?caltp=Ann+Lee&dat=Acme&eml=a%40b.org&hom=1&bus=2&pag=3&pin=" + mainPin);
    QVERIFY(m_program->terminate());
    const QByteArray log = m_program->process.readAllStandardOutput();

    QVERIFY2(answer.contains("title = \"Error\""), answer.constData());
    QVERIFY2(answer.contains("<p>The page could not be completed: Cannot write the store file: No space left on "
                             "device<br/>"),
             answer.constData());
    QVERIFY2(!answer.contains(env.path(QString()).toUtf8()), answer.constData());
    QVERIFY2(log.contains("Cannot write the store file " + full.toUtf8() + '/'), log.constData());
    QVERIFY2(log.contains(".vcf: No space left on device"), log.constData());
}

QTEST_GUILESS_MAIN(TestStorePrivacy)
#include "test_store_privacy.moc"
