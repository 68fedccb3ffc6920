// What the phone's parameter may make of a launch command: the recorder
// started as "recorder --fixed" gets the parameter as its one last argument,
// whole, or is not started at all. A parameter is never an option of the
// program and is never cut short.
#include "program_harness.h"

#include <QtTest>

class TestLaunchParameters : public QObject
{
    Q_OBJECT

private slots:
    void parameterIsAnArgumentOrRefused_data();
    void parameterIsAnArgumentOrRefused();
};

void TestLaunchParameters::parameterIsAnArgumentOrRefused_data()
{
    QTest::addColumn<QByteArray>("sent");
    // The argument the recorder gets after "--fixed", or a null text when it must not start.
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("why");
    const QString dash = QStringLiteral("it begins with \"-\"");
    const QString control = QStringLiteral("it holds a control character");
    QTest::newRow("an option") << QByteArray("--output=/etc/passwd") << QString() << dash;
    QTest::newRow("options with a blank") << QByteArray("-rf+/") << QString() << dash;
    QTest::newRow("options with an escaped blank") << QByteArray("-rf%20/") << QString() << dash;
    QTest::newRow("dash sent escaped") << QByteArray("%2D%2Dhelp") << QString() << dash;
    QTest::newRow("a lone dash") << QByteArray("-") << QString() << dash;
    QTest::newRow("NUL") << QByteArray("x%00y") << QString() << control;
    QTest::newRow("newline") << QByteArray("x%0Ay") << QString() << control;
    QTest::newRow("carriage return") << QByteArray("x%0D") << QString() << control;
    QTest::newRow("escape") << QByteArray("%1B%5B2J") << QString() << control;
    QTest::newRow("tab") << QByteArray("a%09b") << QString() << control;
    QTest::newRow("C1 control") << QByteArray("a%C2%85b") << QString() << control;
    QTest::newRow("dash inside") << QByteArray("a-b") << QStringLiteral("a-b") << QString();
    QTest::newRow("blanks") << QByteArray("two%20words") << QStringLiteral("two words") << QString();
    QTest::newRow("path") << QByteArray("%2Ftmp%2Fnotes.txt") << QStringLiteral("/tmp/notes.txt") << QString();
    QTest::newRow("letters beyond ASCII") << QByteArray("caf%C3%A9") << QStringLiteral("caf\u00e9") << QString();
}

void TestLaunchParameters::parameterIsAnArgumentOrRefused()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, argument);
    QFETCH(QString, why);
    const QTemporaryDir folder;
    const QString marker = folder.filePath(QStringLiteral("arguments"));
    ProgramHarness program("CMD_Title_0=Recorder\r\nCMD_Command_0=\"" ARGS_RECORDER "\" " + marker.toUtf8() +
                           " --fixed\r\nCMD_PIN_0=1357\r\n");
    const QByteArray answer = program.get("/comd?caltp=0&par=" + sent + "&pin=1357");
    if (argument.isNull()) {
        QVERIFY2(isDeck(answer, QStringLiteral("Invalid command")), answer.constData());
        QCOMPARE(program.loggedCount(QStringLiteral("Command Recorder is not started: the parameter from 127.0.0.1 "
                                                    "is refused, ") +
                                     why),
                 1);
        // A start would have been made before the answer; a short wait shows it did not happen.
        QTest::qWait(100);
        QVERIFY(!QFile::exists(marker));
        return;
    }
    QVERIFY2(isDeck(answer, QStringLiteral("command launched")), answer.constData());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
    QFile recorded(marker);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    QCOMPARE(recorded.readAll(), QByteArray("--fixed\0", 8) + argument.toUtf8() + '\0');
}

QTEST_GUILESS_MAIN(TestLaunchParameters)
#include "test_launch_parameters.moc"
