// What Debian's own tools say of the package that cpack builds: lintian
// (pedantic, info tags too), desktop-file-validate, appstreamcli and mandoc
// on what it ships, systemd-analyze on its user unit, and its postinst at
// work. Each tool is checked where it is installed (the install tests'
// package list brings them all).
#include "debian_package.h"
#include "program_session.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Skips the test when the tool is not installed here.
#define REQUIRE_TOOL(name)                                                                                             \
    if (QStandardPaths::findExecutable(name).isEmpty())                                                                \
    QSKIP(name " is not installed here")

// Lines of a tool's output that start with one of the prefixes.
QByteArrayList linesStartingWith(const QByteArray& output, const QByteArrayList& prefixes)
{
    QByteArrayList found;
    for (const QByteArray& line : output.split('\n')) {
        for (const QByteArray& prefix : prefixes) {
            if (line.startsWith(prefix))
                found << line;
        }
    }
    return found;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PackageLintTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lintianFindsNothing();
    void desktopEntryValidates();
    void metainfoValidates();
    void manualPageLints();
    void userUnitIsSandboxed_data();
    void userUnitIsSandboxed();
    void postinstGivesLowPortsWhenAsked_data();
    void postinstGivesLowPortsWhenAsked();

private:
    QString shipped(const QString& path) const { return m_root.filePath("root" + path); }

    QTemporaryDir m_root;
    QString m_package;
};

void PackageLintTest::initTestCase()
{
    QByteArray report;
    m_package = buildPackage(m_root.filePath("package"), &report);
    QVERIFY2(!m_package.isEmpty(), report.constData());
    const CommandRun unpacked = runCommand("dpkg-deb", {"--extract", m_package, m_root.filePath("root")});
    QVERIFY2(unpacked.finished && unpacked.exitCode == 0, unpacked.report.constData());
    const CommandRun control = runCommand("dpkg-deb", {"--control", m_package, m_root.filePath("control")});
    QVERIFY2(control.finished && control.exitCode == 0, control.report.constData());
}

// No error and no warning; whatever else lintian says is printed for the record.
void PackageLintTest::lintianFindsNothing()
{
    REQUIRE_TOOL("lintian");
    const CommandRun run = runCommand("lintian", {"--pedantic", "--display-info", "--display-experimental", m_package});
    QVERIFY2(run.finished, run.report.constData());
    qInfo("lintian --pedantic -I -E: %s", run.output.isEmpty() ? "(nothing)" : run.output.constData());
    const QByteArrayList faults = linesStartingWith(run.output, {"E: ", "W: "});
    QVERIFY2(faults.isEmpty(), run.output.constData());
    QCOMPARE(run.exitCode, 0);
}

void PackageLintTest::desktopEntryValidates()
{
    REQUIRE_TOOL("desktop-file-validate");
    const CommandRun run =
        runCommand("desktop-file-validate", {shipped("/usr/share/applications/quillmoor_wap.desktop")});
    QVERIFY2(run.finished && run.exitCode == 0, run.report.constData());
    QVERIFY2(run.output.isEmpty() && run.errors.isEmpty(), run.report.constData());
    // One main category, so that menus list the program once.
    QVERIFY(readFile(shipped("/usr/share/applications/quillmoor_wap.desktop"))
                .contains("\nCategories=Network;RemoteAccess;\n"));
}

// The metainfo alone, and the shipped tree whole (it links the metainfo to
// its desktop entry and icon).
void PackageLintTest::metainfoValidates()
{
    REQUIRE_TOOL("appstreamcli");
    const CommandRun file =
        runCommand("appstreamcli", {"validate", "--no-net", "--pedantic",
                                    shipped("/usr/share/metainfo/org.example.quillmoor_wap.metainfo.xml")});
    QVERIFY2(file.finished && file.exitCode == 0, file.report.constData());
    QVERIFY2(linesStartingWith(file.output, {"E:", "W:", "I:", "P:"}).isEmpty(), file.report.constData());
    const CommandRun tree =
        runCommand("appstreamcli", {"validate-tree", "--no-net", "--pedantic", m_root.filePath("root")});
    QVERIFY2(tree.finished && tree.exitCode == 0, tree.report.constData());
    QVERIFY2(linesStartingWith(tree.output, {"E:", "W:", "I:", "P:"}).isEmpty(), tree.report.constData());
}

void PackageLintTest::manualPageLints()
{
    REQUIRE_TOOL("mandoc");
    const CommandRun run = runCommand("mandoc", {"-Tlint", shipped("/usr/share/man/man1/quillmoor_wap.1.gz")});
    QVERIFY2(run.finished && run.exitCode == 0, run.report.constData());
    QVERIFY2(run.output.isEmpty() && run.errors.isEmpty(), run.report.constData());
}

void PackageLintTest::userUnitIsSandboxed_data()
{
    // The rows of systemd-analyze's report that the unit's settings turn to ✓.
    QTest::addColumn<QByteArray>("row");
    for (const char* row :
         {"NoNewPrivileges=", "PrivateTmp=", "ProtectKernelTunables=", "ProtectKernelModules=", "ProtectKernelLogs=",
          "ProtectControlGroups=", "ProtectHostname=", "RestrictNamespaces=~user", "LockPersonality=",
          "RestrictRealtime=", "RestrictSUIDSGID=", "RestrictAddressFamilies=~AF_PACKET", "SystemCallArchitectures="})
        QTest::newRow(row) << QByteArray(row);
}

// Printed for the record, and a configuration error is never restarted.
void PackageLintTest::userUnitIsSandboxed()
{
    QFETCH(QByteArray, row);
    REQUIRE_TOOL("systemd-analyze");
    const QString unit = shipped("/usr/lib/systemd/user/quillmoor_wap.service");
    QVERIFY(readFile(unit).contains("\nRestart=on-failure\n"));
    QVERIFY(readFile(unit).contains("\nRestartPreventExitStatus=3 4\n"));
    QTemporaryDir runtime;
    QProcessEnvironment environment = sessionWithoutDisplay(runtime.filePath("home"));
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    const CommandRun run =
        runCommand("systemd-analyze", {"--user", "security", "--offline=yes", "--no-pager", unit}, environment);
    QVERIFY2(run.finished && run.exitCode == 0, run.report.constData());
    if (row == "NoNewPrivileges=")
        qInfo("systemd-analyze --user security:\n%s", run.output.constData());
    QVERIFY2(run.output.contains("\xe2\x9c\x93 " + row), run.output.constData());
}

void PackageLintTest::postinstGivesLowPortsWhenAsked_data()
{
    QTest::addColumn<bool>("asked");
    QTest::newRow("asked for") << true;
    QTest::newRow("not asked for") << false;
}

// The package's postinst as built, its two paths pointed at a scratch
// folder: the program gets the right to low ports only when the request file exists.
void PackageLintTest::postinstGivesLowPortsWhenAsked()
{
    QFETCH(bool, asked);
    REQUIRE_TOOL("setcap");
    if (::geteuid() != 0)
        QSKIP("only root may set a file capability");
    const QString postinst = m_root.filePath("control/postinst");
    QCOMPARE(QFileInfo(postinst).permissions() & 0x7777,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                 QFileDevice::ReadOther | QFileDevice::ExeOther);
    QByteArray script = readFile(postinst);
    QVERIFY(script.contains("\"/usr/bin/quillmoor_wap\"") && script.contains("\"/etc/quillmoor-wap/bind-low-ports\""));

    QTemporaryDir scratch;
    const QString program = scratch.filePath("quillmoor_wap");
    const QString request = scratch.filePath("bind-low-ports");
    QVERIFY(QFile::copy(shipped("/usr/bin/quillmoor_wap"), program));
    if (asked)
        QVERIFY(QFile(request).open(QIODevice::WriteOnly));
    script.replace("\"/usr/bin/quillmoor_wap\"", '"' + program.toUtf8() + '"')
        .replace("\"/etc/quillmoor-wap/bind-low-ports\"", '"' + request.toUtf8() + '"');
    QFile copy(scratch.filePath("postinst"));
    QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(script) == script.size());
    copy.close();

    const CommandRun run = runCommand("sh", {copy.fileName(), "configure", ""});
    QVERIFY2(run.finished && run.exitCode == 0, run.report.constData());
    const CommandRun capability = runCommand("getcap", {program});
    QVERIFY2(capability.finished && capability.exitCode == 0, capability.report.constData());
    QCOMPARE(capability.output.contains("cap_net_bind_service=ep"), asked);
}

QTEST_GUILESS_MAIN(PackageLintTest)
#include "test_package_lint.moc"
