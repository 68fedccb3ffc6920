// One program per settings file: a second start with the same file, headless
// or windowed, never runs a second server beside the first. Run offscreen
// and, with the window cases in full, on a real X server (QT_QPA_PLATFORM=xcb).
#include "headless_program.h"
#include "program_session.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class SingleInstanceTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void headlessSecondStartSaysSoAndEnds_data();
    void headlessSecondStartSaysSoAndEnds();
    void anotherSettingsFileRunsBeside();
    void lockOfAProgramThatDiedIsTakenOver_data();
    void lockOfAProgramThatDiedIsTakenOver();
    void windowedSecondStartShowsTheRunningWindow();
    void headlessStartBesideTheWindowSaysSo();
    void windowedStartBesideAHeadlessOneSaysSo();

private:
    QTemporaryDir m_runtime;
};

namespace {

const QByteArray runningLine = "quillmoor_wap: Another copy of the program runs with the settings file ";

bool onXServer()
{
    return qgetenv("QT_QPA_PLATFORM") == "xcb";
}

QStringList windowedArguments(const HeadlessProgram& program)
{
    QStringList arguments = program.arguments();
    arguments.removeAll(QStringLiteral("--headless"));
    return arguments;
}

// Starts the windowed program, listening at once, and waits until it listens.
bool startWindowed(HeadlessProgram& program)
{
    program.env.writeSettings(program.env.settingsText() + "Auto_Start=1\r\n");
    program.process.start(HeadlessProgram::binary(), windowedArguments(program));
    return QTest::qWaitFor(
               [&program] {
                   QTcpSocket probe;
                   probe.connectToHost(QHostAddress::LocalHost, quint16(program.port));
                   return probe.waitForConnected(100) || program.process.state() == QProcess::NotRunning;
               },
               10000) &&
           program.process.state() == QProcess::Running;
}

CommandRun xdotool(const QStringList& arguments)
{
    return runCommand(QStringLiteral("xdotool"), arguments, QProcessEnvironment::systemEnvironment(), QString(), 10000);
}

// The visible main window of the program with that process id, or empty.
QString visibleMainWindow(qint64 pid)
{
    const CommandRun found =
        xdotool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "^Quillmoor Wap Server 1.7 \\["});
    return QString::fromLatin1(found.output).section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString activeWindow()
{
    return QString::fromLatin1(xdotool({"getactivewindow"}).output).trimmed();
}

} // namespace

void SingleInstanceTest::init()
{
    // The runtime folder that holds the lock files, the test's own.
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
}

void SingleInstanceTest::headlessSecondStartSaysSoAndEnds_data()
{
    QTest::addColumn<QString>("named");
    QTest::newRow("the same path") << QString();
    QTest::newRow("a path through another folder") << "site/../quillmoor_wap.ini";
    QTest::newRow("a path through a link") << "link/quillmoor_wap.ini";
}

void SingleInstanceTest::headlessSecondStartSaysSoAndEnds()
{
    QFETCH(QString, named);
    HeadlessProgram first;
    QVERIFY(QFile::link(first.env.path(QString()), first.env.path("link")));
    QVERIFY(first.start());
    QStringList arguments = first.arguments();
    if (!named.isEmpty())
        arguments[arguments.indexOf(first.env.settingsFile())] = first.env.path(named);

    const CommandRun second =
        runCommand(HeadlessProgram::binary(), arguments, QProcessEnvironment::systemEnvironment(), QString(), 10000);
    QVERIFY2(second.finished, second.report.constData());
    QCOMPARE(second.exitCode, 4);
    QVERIFY2(second.errors.contains(runningLine), second.report.constData());
    QVERIFY2(!second.output.contains("listening"), second.report.constData());
    QCOMPARE(first.askForDeck(), HeadlessProgram::deckAnswer());
    QVERIFY(first.terminate());
}

void SingleInstanceTest::anotherSettingsFileRunsBeside()
{
    HeadlessProgram first;
    QVERIFY(first.start());
    HeadlessProgram second;
    QVERIFY(second.start());
    QCOMPARE(first.askForDeck(), HeadlessProgram::deckAnswer());
    QCOMPARE(second.askForDeck(), HeadlessProgram::deckAnswer());
    QVERIFY(first.terminate());
    QVERIFY(second.terminate());
}

void SingleInstanceTest::lockOfAProgramThatDiedIsTakenOver_data()
{
    QTest::addColumn<bool>("emptied");
    QTest::newRow("killed outright") << false;
    // A start killed between making the file and writing into it leaves it empty.
    QTest::newRow("killed while making its lock file") << true;
}

// A program killed outright leaves its lock file, which no one holds: the
// next start takes it, and a clean end lets it go again.
void SingleInstanceTest::lockOfAProgramThatDiedIsTakenOver()
{
    QFETCH(bool, emptied);
    // The lock files of the programs that earlier tests ended stay, held by no one.
    for (const QString& old : QDir(m_runtime.path()).entryList({"quillmoor_wap-*.lock"}))
        QVERIFY(QFile::remove(m_runtime.filePath(old)));
    HeadlessProgram program;
    QVERIFY(program.start());
    ::kill(pid_t(program.process.processId()), SIGKILL);
    QVERIFY(program.process.waitForFinished(10000));
    const QStringList locks = QDir(m_runtime.path()).entryList({"quillmoor_wap-*.lock"});
    QCOMPARE(locks.size(), 1);
    if (emptied)
        QVERIFY(QFile::resize(m_runtime.filePath(locks.first()), 0));
    QVERIFY(program.start());
    QCOMPARE(program.askForDeck(), HeadlessProgram::deckAnswer());
    QVERIFY(program.terminate());
    QVERIFY(QDir(m_runtime.path()).entryList({"quillmoor_wap-*socket"}).isEmpty());
    QVERIFY(program.start());
    QVERIFY(program.terminate());
}

// The second start ends with status 0 and the running window comes up in
// front; on a real X server it is first minimised and then looked at.
void SingleInstanceTest::windowedSecondStartShowsTheRunningWindow()
{
    HeadlessProgram first;
    QVERIFY(startWindowed(first));
    QString window;
    if (onXServer()) {
        QVERIFY(
            QTest::qWaitFor([&] { return !(window = visibleMainWindow(first.process.processId())).isEmpty(); }, 10000));
        QVERIFY(xdotool({"windowminimize", window}).finished);
        QTRY_VERIFY_WITH_TIMEOUT(visibleMainWindow(first.process.processId()).isEmpty(), 10000);
    }
    const CommandRun second = runCommand(HeadlessProgram::binary(), windowedArguments(first),
                                         QProcessEnvironment::systemEnvironment(), QString(), 20000);
    QVERIFY2(second.finished, second.report.constData());
    QCOMPARE(second.exitCode, 0);
    QVERIFY2(!second.errors.contains(runningLine), second.report.constData());
    if (onXServer()) {
        QTRY_COMPARE_WITH_TIMEOUT(visibleMainWindow(first.process.processId()), window, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window, 10000);
    }
    QCOMPARE(first.askForDeck(), HeadlessProgram::deckAnswer());
    QCOMPARE(first.process.state(), QProcess::Running);
}

void SingleInstanceTest::headlessStartBesideTheWindowSaysSo()
{
    HeadlessProgram first;
    QVERIFY(startWindowed(first));
    const CommandRun second = runCommand(HeadlessProgram::binary(), first.arguments(),
                                         QProcessEnvironment::systemEnvironment(), QString(), 10000);
    QVERIFY2(second.finished, second.report.constData());
    QCOMPARE(second.exitCode, 4);
    QVERIFY2(second.errors.contains(runningLine), second.report.constData());
    QCOMPARE(first.askForDeck(), HeadlessProgram::deckAnswer());
}

// A headless program has no window to show: the windowed start says so on
// standard error and in a message box, and ends with status 4 once the box is
// answered (on a real X server, by the keyboard).
void SingleInstanceTest::windowedStartBesideAHeadlessOneSaysSo()
{
    HeadlessProgram first;
    QVERIFY(first.start());
    ChildProcess second;
    second.start(HeadlessProgram::binary(), windowedArguments(first));
    QByteArray errors;
    QVERIFY(QTest::qWaitFor(
        [&] {
            errors += second.readAllStandardError();
            return errors.contains(runningLine) || second.state() == QProcess::NotRunning;
        },
        10000));
    QVERIFY2(errors.contains(runningLine), errors.constData());
    if (onXServer()) {
        QString box;
        QVERIFY(QTest::qWaitFor(
            [&] {
                box = QString::fromLatin1(
                          xdotool({"search", "--onlyvisible", "--pid", QString::number(second.processId()), "--name",
                                   "^Quillmoor Wap Server 1.7$"})
                              .output)
                          .trimmed();
                return !box.isEmpty();
            },
            10000));
        QVERIFY(xdotool({"windowactivate", "--sync", box}).finished);
        QVERIFY(xdotool({"key", "--window", box, "Return"}).finished);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 4);
    } else {
        QVERIFY(second.state() == QProcess::Running);
    }
    QCOMPARE(first.askForDeck(), HeadlessProgram::deckAnswer());
    QVERIFY(first.terminate());
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
