// The program installed as a Linux program is: under a prefix of the user's
// own, staged for a package manager (DESTDIR), and as the Debian package that
// cpack builds, unpacked into a scratch root. Each copy runs headless with
// the XDG folders of a scratch home and answers the menu deck; no file lands
// outside its prefix or package. Nothing here needs root.
#include "child_process.h"
#include "debian_package.h"
#include "program_session.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What an install brings, relative to its prefix.
const QStringList installedFiles{
    "bin/quillmoor_wap",
    "lib/systemd/user/quillmoor_wap.service",
    "share/applications/quillmoor_wap.desktop",
    "share/metainfo/org.example.quillmoor_wap.metainfo.xml",
    "share/icons/hicolor/scalable/apps/quillmoor_wap.svg",
    "share/icons/hicolor/48x48/apps/quillmoor_wap.png",
    "share/icons/hicolor/128x128/apps/quillmoor_wap.png",
    "share/icons/hicolor/256x256/apps/quillmoor_wap.png",
    "share/man/man1/quillmoor_wap.1.gz",
    "share/doc/quillmoor-wap/copyright",
    "share/doc/quillmoor-wap/changelog.gz",
    "share/doc/quillmoor-wap/examples/kannel.conf",
    "share/quillmoor_wap/site/index.wml",
};

QString buildFolder()
{
    return qEnvironmentVariable("QUILLMOOR_BUILD_DIR");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray menuDeck()
{
    return readFile(qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + "/site/index.wml");
}

// The files that `cmake --install` reports, into `prefix` below `destdir`.
QStringList installBuild(const QString& prefix, const QString& destdir, QByteArray* report)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DESTDIR");
    if (!destdir.isEmpty())
        environment.insert("DESTDIR", destdir);
    const CommandRun run = runCommand("cmake", {"--install", buildFolder(), "--prefix", prefix}, environment);
    *report = run.report;
    if (!run.finished || run.exitCode != 0)
        return {};
    QStringList files;
    static const QRegularExpression line("^-- (?:Installing|Up-to-date): (.*)$", QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(QString::fromUtf8(run.output)); match.hasNext();)
        files << match.next().captured(1);
    return files;
}

QString execStart(const QString& unit)
{
    static const QRegularExpression line("^ExecStart=(.*)$", QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(readFile(unit))).captured(1);
}

} // namespace

class InstalledProgramTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void runsWhereverInstalled_data();
    void runsWhereverInstalled();
    void packageDependsOnWhatTheProgramLinks();
    void besideTheProgramDecides_data();
    void besideTheProgramDecides();
    void firstStartOnTheDefaultPortSaysWhy();
    void userUnitVerifies();

private:
    // The package cpack built for this run, once for every test.
    QTemporaryDir m_packageFolder;
    QString m_package;
    QByteArray m_packageReport;
};

void InstalledProgramTest::initTestCase()
{
    m_package = buildPackage(m_packageFolder.path(), &m_packageReport);
}

void InstalledProgramTest::runsWhereverInstalled_data()
{
    // How the copy is made; where its files belong (below the scratch folder)
    // and which prefix the program is installed for.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("prefix of the user's own") << "prefix"
                                              << "home/opt/quillmoor"
                                              << "/home/opt/quillmoor";
    QTest::newRow("staged for a package manager") << "staged"
                                                  << "stage/usr"
                                                  << "/usr";
    QTest::newRow("Debian package") << "package"
                                    << "root/usr"
                                    << "/usr";
}

void InstalledProgramTest::runsWhereverInstalled()
{
    QFETCH(QString, kind);
    QFETCH(QString, root);
    QFETCH(QString, prefix);
    QTemporaryDir scratch;
    const QString top = scratch.path();
    QByteArray report;
    QStringList files;
    if (kind == "prefix") {
        prefix = top + prefix;
        files = installBuild(prefix, QString(), &report);
    } else if (kind == "staged") {
        files = installBuild(prefix, top + "/stage", &report);
    } else {
        QVERIFY2(!m_package.isEmpty(), m_packageReport.constData());
        const CommandRun unpacked = runCommand("dpkg-deb", {"--extract", m_package, top + "/root"});
        QVERIFY2(unpacked.finished && unpacked.exitCode == 0, unpacked.report.constData());
        for (const QString& file : packageFiles(m_package))
            files << top + "/root" + file;
    }
    QVERIFY2(!files.isEmpty(), report.constData());

    const QString base = top + '/' + root;
    for (const QString& file : files)
        QVERIFY2(file.startsWith(base + '/'), qPrintable(file + " lies outside " + base));
    for (const QString& file : installedFiles)
        QVERIFY2(files.contains(base + '/' + file), qPrintable(file + " is missing"));
    QCOMPARE(execStart(base + "/lib/systemd/user/quillmoor_wap.service"), prefix + "/bin/quillmoor_wap --headless");

    const QString home = top + "/user";
    const MenuAnswer menu = askForMenu(HeadlessStart(base + "/bin/quillmoor_wap", home));
    QVERIFY2(menu.failure.isEmpty(), menu.failure.constData());
    QVERIFY2(menu.answer.startsWith("HTTP/1.1 200 OK\r\n"), menu.answer.constData());
    QVERIFY(menu.answer.endsWith("\r\n\r\n" + menuDeck()));
    // The user's own copy of the page directory with the checksums of what
    // was copied among the program's state, and the user's own key.
    QCOMPARE(readFile(home + "/.local/share/quillmoor_wap/site/index.wml"), menuDeck());
    QVERIFY(readFile(home + "/.local/state/quillmoor_wap/page_directory_checksums.json").contains("\"index.wml\""));
    QVERIFY(QFileInfo::exists(home + "/.config/quillmoor_wap/secret.key"));
    QCOMPARE(QDir(base + "/bin").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"quillmoor_wap"});
}

// The dependencies come from the libraries the binary links, not from a list.
void InstalledProgramTest::packageDependsOnWhatTheProgramLinks()
{
    QVERIFY2(!m_package.isEmpty(), m_packageReport.constData());
    const CommandRun name = runCommand("dpkg-deb", {"--field", m_package, "Package"});
    QCOMPARE(name.output, QByteArray("quillmoor-wap\n"));
    const CommandRun depends = runCommand("dpkg-deb", {"--field", m_package, "Depends"});
    QVERIFY2(depends.finished && depends.exitCode == 0, depends.report.constData());
    for (const char* library : {"libc6 ", "libqt5core5a ", "libqt5widgets5 ", "libsodium23 ", "libkf5calendarcore5"})
        QVERIFY2(depends.output.contains(library), depends.output.constData());
}

void InstalledProgramTest::besideTheProgramDecides_data()
{
    // What is placed beside the installed program, and whose menu it serves.
    QTest::addColumn<QString>("beside");
    QTest::addColumn<QByteArray>("served");
    QTest::newRow("settings file: portable") << "quillmoor_wap.ini" << QByteArray("<wml>pages</wml>");
    QTest::newRow("site folder: portable") << "site/" << QByteArray("<wml>beside</wml>");
}

// Placed beside a program installed under a prefix, a settings file or a
// site/ folder makes it portable: the XDG folders stay untouched.
void InstalledProgramTest::besideTheProgramDecides()
{
    QFETCH(QString, beside);
    QFETCH(QByteArray, served);
    QTemporaryDir scratch;
    const QString prefix = scratch.filePath("opt");
    QByteArray report;
    QVERIFY2(!installBuild(prefix, QString(), &report).isEmpty(), report.constData());

    HeadlessStart start(prefix + "/bin/quillmoor_wap", scratch.filePath("user"));
    if (beside == "site/") {
        QDir().mkpath(prefix + "/bin/site");
        QFile deck(prefix + "/bin/site/index.wml");
        QVERIFY(deck.open(QIODevice::WriteOnly));
        deck.write(served);
        start.settingsFile = scratch.filePath("elsewhere.ini");
        start.namedSettings = true;
    } else {
        QDir().mkpath(scratch.filePath("pages"));
        QFile deck(scratch.filePath("pages/index.wml"));
        QVERIFY(deck.open(QIODevice::WriteOnly));
        deck.write(served);
        start.settingsFile = prefix + "/bin/quillmoor_wap.ini";
        start.mainSettings = "WAP_Directory=" + scratch.filePath("pages/").toUtf8() + "\r\n";
    }
    const MenuAnswer menu = askForMenu(start);
    QVERIFY2(menu.failure.isEmpty(), menu.failure.constData());
    QVERIFY2(menu.answer.endsWith("\r\n\r\n" + served), menu.answer.constData());
    QVERIFY(!QFileInfo::exists(start.home + "/.local/share/quillmoor_wap"));
    QVERIFY(!QFileInfo::exists(start.home + "/.config/quillmoor_wap/quillmoor_wap.ini"));
}

// A new user's first start of the packaged program: no settings file, so the
// default port 81, which the user may not bind. The message names the port
// and the way out, and the status tells a service manager not to restart.
void InstalledProgramTest::firstStartOnTheDefaultPortSaysWhy()
{
    if (!lowPortsNeedRight())
        QSKIP("every user of this machine may listen on port 81");
    QVERIFY2(!m_package.isEmpty(), m_packageReport.constData());
    QTemporaryDir scratch;
    const CommandRun unpacked = runCommand("dpkg-deb", {"--extract", m_package, scratch.filePath("root")});
    QVERIFY2(unpacked.finished && unpacked.exitCode == 0, unpacked.report.constData());
    const QString home = scratch.filePath("user");
    const QStringList command =
        withoutLowPortRight({scratch.filePath("root/usr/bin/quillmoor_wap"), "--headless", "--address", "127.0.0.1"});
    const CommandRun run = runCommand(command.first(), command.mid(1), sessionWithoutDisplay(home));
    QVERIFY2(run.finished && run.exitCode == 3, run.report.constData());
    QVERIFY2(run.errors.contains("Quillmoor Wap Server 1.7: Port 81 is below 1024 and needs the right to bind low "
                                 "ports, which this user lacks: choose a port above 1023 in the main window "
                                 "(Local_Port in the settings file), or see the manual page (man quillmoor_wap)\n"),
             run.report.constData());
    QVERIFY(QFileInfo::exists(home + "/.local/share/quillmoor_wap/site/index.wml"));
}

// The user unit of a prefix install passes systemd's own check: its program
// exists and its manual page is found.
void InstalledProgramTest::userUnitVerifies()
{
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty())
        QSKIP("systemd-analyze is not installed here (no systemd), so the unit cannot be checked");
    QTemporaryDir scratch;
    const QString prefix = scratch.filePath("opt");
    QByteArray report;
    QVERIFY2(!installBuild(prefix, QString(), &report).isEmpty(), report.constData());
    const QString runtime = scratch.filePath("runtime");
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment environment = sessionWithoutDisplay(scratch.filePath("user"));
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("MANPATH", prefix + "/share/man");
    const CommandRun run =
        runCommand(analyze, {"--user", "verify", prefix + "/lib/systemd/user/quillmoor_wap.service"}, environment);
    QVERIFY2(run.finished && run.exitCode == 0, run.report.constData());
    QVERIFY2(run.output.isEmpty() && run.errors.isEmpty(), run.report.constData());
}

QTEST_GUILESS_MAIN(InstalledProgramTest)
#include "test_installed_program.moc"
