// The command line as a user meets it over SSH: the program runs with no
// display, and help, the version and every mistake end it at once, cleanly.
#include "child_process.h"
#include "program_session.h"
#include "version.h"

#include <QTemporaryDir>
#include <QtTest>

class CommandLineTest : public QObject
{
    Q_OBJECT
private slots:
    void endsAtOnceWithoutDisplay_data();
    void endsAtOnceWithoutDisplay();
};

void CommandLineTest::endsAtOnceWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("errors");

    const QByteArray usage = "Usage: ";
    const QByteArray version = QByteArray("quillmoor_wap ") + QUILLMOOR_VERSION_TEXT + "\n";
    QTest::newRow("help") << QStringList{"--help"} << 0 << usage << QByteArray();
    QTest::newRow("short help") << QStringList{"-h"} << 0 << usage << QByteArray();
    QTest::newRow("help before headless") << QStringList{"--help", "--headless"} << 0 << usage << QByteArray();
    QTest::newRow("version") << QStringList{"--version"} << 0 << version << QByteArray();
    QTest::newRow("version with headless") << QStringList{"--headless", "-v"} << 0 << version << QByteArray();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QByteArray()
                                    << QByteArray("quillmoor_wap: Unknown option 'bogus'.\n");
    QTest::newRow("unknown option with headless") << QStringList{"--headless", "--port", "8080"} << 2 << QByteArray()
                                                  << QByteArray("quillmoor_wap: Unknown option 'port'.\n");
    QTest::newRow("missing value") << QStringList{"--settings"} << 2 << QByteArray()
                                   << QByteArray("quillmoor_wap: Missing value after '--settings'.\n");
    QTest::newRow("too many clients") << QStringList{"--max-clients", "1000"} << 2 << QByteArray()
                                      << QByteArray(
                                             "quillmoor_wap: --max-clients takes a whole number from 0 to 999.\n");
    QTest::newRow("clients not a number")
        << QStringList{"--headless", "--max-clients", "ten"} << 2 << QByteArray()
        << QByteArray("quillmoor_wap: --max-clients takes a whole number from 0 to 999.\n");
    QTest::newRow("stray argument") << QStringList{"start"} << 2 << QByteArray()
                                    << QByteArray("quillmoor_wap: Unexpected argument 'start'.\n");
    QTest::newRow("windows without a display")
        << QStringList{} << 1 << QByteArray()
        << QByteArray("quillmoor_wap: There is no display to show the windows on; start it with --headless to run "
                      "it without windows.\n");
}

void CommandLineTest::endsAtOnceWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, errors);
    QTemporaryDir home;
    ChildProcess program;
    program.setProcessEnvironment(sessionWithoutDisplay(home.path()));
    program.start(builtProgram(), arguments);
    QVERIFY(program.waitForFinished(10000));
    const QByteArray printed = program.readAllStandardOutput();
    const QByteArray complained = program.readAllStandardError();

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY2(printed.startsWith(output), printed.constData());
    if (exitCode == 0) {
        QVERIFY2(complained.isEmpty(), complained.constData());
    } else if (exitCode == 1) {
        QCOMPARE(complained, errors);
        QVERIFY(printed.isEmpty());
    } else {
        // The reason, then the usage, on standard error only.
        QVERIFY2(complained.startsWith(errors + "\nUsage: "), complained.constData());
        QVERIFY(complained.contains("--max-clients <N>"));
        QVERIFY(printed.isEmpty());
    }
    if (output.startsWith("Usage: "))
        for (const char* option : {"--settings <FILE>", "--headless", "--address <ADDR>", "--max-clients <N>"})
            QVERIFY2(printed.contains(option), option);
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "test_command_line.moc"
