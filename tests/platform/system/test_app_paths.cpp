// Where the program keeps its files: portable or installed by what lies
// beside the executable, and the installed page directory found relative to
// the executable before the XDG data path.
#include "platform/system/app_paths.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A scratch machine: the user's XDG folders and the system's data path in a
// temporary folder, and the program in a folder of it.
struct ScratchMachine
{
    ScratchMachine()
    {
        qputenv("XDG_CONFIG_HOME", path("home/config").toUtf8());
        qputenv("XDG_DATA_HOME", path("home/data").toUtf8());
        qputenv("XDG_DATA_DIRS", path("system/share").toUtf8());
        qputenv("XDG_STATE_HOME", path("home/state").toUtf8());
    }
    ~ScratchMachine() { AppPaths::setProgramFolder(QString()); }
    QString path(const QString& name) const { return root.filePath(name); }
    void placeProgramIn(const QString& folder) const
    {
        QDir().mkpath(path(folder));
        AppPaths::setProgramFolder(path(folder));
    }

    QTemporaryDir root;
};

} // namespace

class AppPathsTest : public QObject
{
    Q_OBJECT
private slots:
    void portableByWhatLiesBeside_data();
    void portableByWhatLiesBeside();
    void installedPageDirectoryIsCopiedOnce_data();
    void installedPageDirectoryIsCopiedOnce();
};

void AppPathsTest::portableByWhatLiesBeside_data()
{
    QTest::addColumn<QString>("beside");
    QTest::addColumn<bool>("portable");
    QTest::newRow("settings file") << "quillmoor_wap.ini" << true;
    QTest::newRow("site folder") << "site/" << true;
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("a file named site") << "site" << false;
    QTest::newRow("a folder named like the settings") << "quillmoor_wap.ini/" << false;
}

// Whether the folder may be written decides nothing: every case here is writable.
void AppPathsTest::portableByWhatLiesBeside()
{
    QFETCH(QString, beside);
    QFETCH(bool, portable);
    ScratchMachine machine;
    machine.placeProgramIn("opt/bin");
    const QString program = machine.path("opt/bin");
    if (beside.endsWith('/'))
        QDir().mkpath(program + '/' + beside);
    else if (!beside.isEmpty())
        writeWholeFile(program + '/' + beside, "");

    const QString settings = AppPaths::defaultSettingsFile();
    if (portable) {
        QCOMPARE(settings, program + "/quillmoor_wap.ini");
        QCOMPARE(AppPaths::defaultPageDirectory(), program + "/site/");
        QCOMPARE(AppPaths::defaultStoreDirectory(machine.path("elsewhere/my.ini")), machine.path("elsewhere/pim"));
        QCOMPARE(AppPaths::stateFolder(machine.path("elsewhere/my.ini")), machine.path("elsewhere"));
    } else {
        QCOMPARE(settings, machine.path("home/config/quillmoor_wap/quillmoor_wap.ini"));
        QCOMPARE(AppPaths::defaultPageDirectory(), machine.path("home/data/quillmoor_wap/site/"));
        QCOMPARE(AppPaths::defaultStoreDirectory(settings), machine.path("home/data/quillmoor_wap/pim"));
        QCOMPARE(AppPaths::stateFolder(settings), machine.path("home/state/quillmoor_wap"));
    }
}

void AppPathsTest::installedPageDirectoryIsCopiedOnce_data()
{
    // Where installed copies of the page directory lie, and whose is taken.
    QTest::addColumn<bool>("besideProgram");
    QTest::addColumn<bool>("onDataPath");
    QTest::addColumn<QByteArray>("taken");
    QTest::newRow("relative to the program") << true << false << QByteArray("prefix");
    QTest::newRow("on the XDG data path") << false << true << QByteArray("system");
    QTest::newRow("both, the program's own first") << true << true << QByteArray("prefix");
    QTest::newRow("none") << false << false << QByteArray("missing");
}

void AppPathsTest::installedPageDirectoryIsCopiedOnce()
{
    QFETCH(bool, besideProgram);
    QFETCH(bool, onDataPath);
    QFETCH(QByteArray, taken);
    ScratchMachine machine;
    machine.placeProgramIn("prefix/bin");
    if (besideProgram) {
        writeWholeFile(machine.path("prefix/share/quillmoor_wap/site/index.wml"), "prefix");
        writeWholeFile(machine.path("prefix/share/quillmoor_wap/site/img/logo.wbmp"), "logo");
    }
    if (onDataPath)
        writeWholeFile(machine.path("system/share/quillmoor_wap/site/index.wml"), "system");

    const QString site = machine.path("home/data/quillmoor_wap/site/");
    QCOMPARE(AppPaths::defaultPageDirectory(), site);
    QCOMPARE(fileOrMissing(site + "index.wml"), taken);
    QCOMPARE(QFileInfo::exists(site + "img/logo.wbmp"), besideProgram);
    if (taken == "missing")
        return;

    // The copy is the user's own from now on: a later start keeps the changes.
    writeWholeFile(site + "index.wml", "changed");
    QFile::remove(site + "img/logo.wbmp");
    QCOMPARE(AppPaths::defaultPageDirectory(), site);
    QCOMPARE(fileOrMissing(site + "index.wml"), QByteArray("changed"));
    QVERIFY(!QFileInfo::exists(site + "img/logo.wbmp"));
}

QTEST_GUILESS_MAIN(AppPathsTest)
#include "test_app_paths.moc"
