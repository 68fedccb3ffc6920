#include "base/settings.h"
#include "launch/launch_commands.h"
#include "test_support.h"

#include <QDir>
#include <QtTest>

namespace {
const QString mainSection = QStringLiteral("Main");
}

class TestLaunchCommands : public QObject
{
    Q_OBJECT

private slots:
    void loadWritesEveryRowBack();
    void changesAreStoredAtOnce();
    void pinBoxes();
    void fileCheck_data();
    void fileCheck();
};

void TestLaunchCommands::loadWritesEveryRowBack()
{
    TestEnvironment env;
    env.writeSettings("[Main]\r\nCMD_Title_0=Music\r\nCMD_Command_0=/usr/bin/player song.ogg\r\nCMD_PIN_0=77\r\n");
    LaunchCommands commands;
    commands.load();

    QCOMPARE(commands.title(0), QStringLiteral("Music"));
    QCOMPARE(commands.command(0), QStringLiteral("/usr/bin/player song.ogg"));
    QCOMPARE(commands.pin(0), QStringLiteral("77"));
    const QByteArray file = env.settingsText();
    for (int row = 0; row < LaunchCommands::rowCount; ++row) {
        for (const QString key :
             {LaunchCommands::titleKey(row), LaunchCommands::commandKey(row), LaunchCommands::pinKey(row)})
            QVERIFY2(file.contains((key + QLatin1Char('=')).toUtf8()), qPrintable(key));
    }
    QVERIFY(file.contains("CMD_Title_5=blank\r\n"));
    // The plain PIN of an older file is stored protected once written back.
    QVERIFY(!file.contains("CMD_PIN_0=77"));
    QVERIFY(!file.contains("CMD_PIN_5=blank"));
    QCOMPARE(ReadSetting(mainSection, QStringLiteral("CMD_PIN_0")), QStringLiteral("77"));
    QCOMPARE(ReadSetting(mainSection, QStringLiteral("CMD_PIN_5")), QStringLiteral("blank"));
}

void TestLaunchCommands::changesAreStoredAtOnce()
{
    TestEnvironment env;
    LaunchCommands commands;
    QSignalSpy changed(&commands, &LaunchCommands::changed);
    commands.setTitle(7, QStringLiteral("Lights"));
    commands.setCommand(7, QStringLiteral("/usr/bin/lights on"));
    commands.setPin(7, QStringLiteral("2468"));
    QCOMPARE(ReadSetting(mainSection, QStringLiteral("CMD_Title_7")), QStringLiteral("Lights"));
    QCOMPARE(ReadSetting(mainSection, QStringLiteral("CMD_Command_7")), QStringLiteral("/usr/bin/lights on"));
    QCOMPARE(ReadSetting(mainSection, QStringLiteral("CMD_PIN_7")), QStringLiteral("2468"));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.last().value(0).toInt(), 7);
}

void TestLaunchCommands::pinBoxes()
{
    TestEnvironment env;
    LaunchCommands commands;
    commands.setPin(1, QStringLiteral("123456789"));
    QCOMPARE(commands.pin(1), QStringLiteral("12345678"));
    QCOMPARE(commands.shownPin(1), QStringLiteral("12345678"));
    // An emptied PIN box means no PIN of the row's own: shown empty, not masked.
    commands.setPin(1, QString());
    QCOMPARE(ReadSetting(mainSection, QStringLiteral("CMD_PIN_1")), QStringLiteral("blank"));
    QCOMPARE(commands.shownPin(1), QString());
    commands.setPin(2, QStringLiteral("blank"));
    QCOMPARE(commands.shownPin(2), QString());
    QVERIFY(!LaunchCommands::hasOwnPin(QStringLiteral("blank")));
    QVERIFY(!LaunchCommands::hasOwnPin(QString()));
    QVERIFY(LaunchCommands::hasOwnPin(QStringLiteral("Blank")));
}

void TestLaunchCommands::fileCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::newRow("existing program") << "/bin/sh"
                                      << "/bin/sh"
                                      << "";
    QTest::newRow("program and a missing document") << "  /bin/sh /no/such/document  "
                                                    << "/bin/sh /no/such/document"
                                                    << "";
    QTest::newRow("program on the search path") << "sh -c date"
                                                << "sh -c date"
                                                << "";
    QTest::newRow("quoted program with a blank") << "\"/no/such dir/run\" x"
                                                 << "\"/no/such dir/run\" x"
                                                 << "File does not exist: /no/such dir/run";
    QTest::newRow("missing program") << " /no/such/program --flag "
                                     << "/no/such/program --flag"
                                     << "File does not exist: /no/such/program";
    QTest::newRow("relative, missing") << "notthere.sh"
                                       << "notthere.sh"
                                       << "File does not exist: notthere.sh";
    QTest::newRow("relative, in the current folder") << "present.sh arg"
                                                     << "present.sh arg"
                                                     << "";
    QTest::newRow("blank") << "blank"
                           << "blank"
                           << "";
    QTest::newRow("only blanks") << "   "
                                 << ""
                                 << "";
}

void TestLaunchCommands::fileCheck()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, warning);
    TestEnvironment env;
    QFile present(env.path(QStringLiteral("present.sh")));
    QVERIFY(present.open(QIODevice::WriteOnly));
    present.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(env.path(QString()));

    LaunchCommands commands;
    commands.setCommand(3, typed);
    const bool accepted = commands.finishCommand(3);
    QDir::setCurrent(previous);

    QCOMPARE(accepted, warning.isEmpty());
    QCOMPARE(ReadSetting(mainSection, QStringLiteral("CMD_Command_3")), stored);
    QCOMPARE(commands.command(3), stored);
    QCOMPARE(env.boxes.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    if (!warning.isEmpty())
        QCOMPARE(env.boxes.shown.front().title, QStringLiteral("Quillmoor Wap Server 1.7"));
}

QTEST_GUILESS_MAIN(TestLaunchCommands)
#include "test_launch_commands.moc"
