// A headless start that cannot listen: the program says why exactly once on
// standard error and once in the log, and ends with status 3 when a setting
// is at fault (a service manager must not start it again) or 1 when the
// network may mend it. The program runs as over SSH, with no display.
#include "child_process.h"
#include "platform/net/host_address.h"
#include "program_session.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray title = "Quillmoor Wap Server 1.7: ";

} // namespace

class StartFailuresTest : public QObject
{
    Q_OBJECT
private slots:
    void reportedOnce_data();
    void reportedOnce();
};

void StartFailuresTest::reportedOnce_data()
{
    // In the settings, %PORT% is a port that another program holds, %DIR% a
    // page directory that exists; %DIR% in the message is that folder.
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("status");

    const int network = 1;
    const int setting = 3;
    const QByteArray start = "Auto_Start=1\r\nWAP_Directory=%DIR%\r\n";
    QTest::newRow("port in use") << "Local_Port=%PORT%\r\n" + start << "127.0.0.1"
                                 << QByteArray("Another application is already listening on this port") << network;
    QTest::newRow("invalid port") << "Local_Port=0\r\n" + start << "127.0.0.1"
                                  << QByteArray("The specified port number is invalid") << setting;
    QTest::newRow("invalid port, no automatic start")
        << QByteArray("Local_Port=65536\r\nAuto_Start=0\r\nWAP_Directory=%DIR%\r\n") << "127.0.0.1"
        << QByteArray("The specified port number is invalid") << setting;
    QTest::newRow("missing page directory")
        << QByteArray("Local_Port=8081\r\nAuto_Start=1\r\nWAP_Directory=%DIR%missing/\r\n") << "127.0.0.1"
        << QByteArray("The WAP page directory does not exist: %DIR%missing/") << setting;
    QTest::newRow("root directory") << QByteArray("Local_Port=8081\r\nAuto_Start=1\r\nWAP_Directory=/\r\n")
                                    << "127.0.0.1"
                                    << QByteArray("The WAP page directory must not be the root of the file system.")
                                    << setting;
    QTest::newRow("address not ours") << "Local_Port=%PORT%\r\n" + start << "10.254.254.254"
                                      << "IP address not used by this PC.   Detected IP address is:" +
                                             HostAddress::detect().address.toUtf8()
                                      << network;
    // The first start of a new user: the default port 81.
    QTest::newRow("no right to the port")
        << "Local_Port=81\r\n" + start << "127.0.0.1"
        << QByteArray("Port 81 is below 1024 and needs the right to bind low ports, which this user lacks: choose a "
                      "port above 1023 in the main window (Local_Port in the settings file), or see the manual page "
                      "(man quillmoor_wap)")
        << setting;
}

void StartFailuresTest::reportedOnce()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, address);
    QFETCH(QByteArray, message);
    QFETCH(int, status);
    if (QByteArray(QTest::currentDataTag()) == "no right to the port" && !lowPortsNeedRight())
        QSKIP("every user of this machine may listen on port 81");

    QTemporaryDir home;
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost));
    const QByteArray folder = home.path().toUtf8() + '/';
    const auto fill = [&](QByteArray text) {
        return text.replace("%PORT%", QByteArray::number(holder.serverPort())).replace("%DIR%", folder);
    };
    const QString settingsFile = home.filePath(QStringLiteral("quillmoor_wap.ini"));
    QFile file(settingsFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Main]\r\n" + fill(settings));
    file.close();

    const QStringList command =
        withoutLowPortRight({builtProgram(), "--headless", "--settings", settingsFile, "--address", address});
    ChildProcess program;
    program.setProcessEnvironment(sessionWithoutDisplay(home.path()));
    program.start(command.first(), command.mid(1));
    QVERIFY(program.waitForFinished(10000));
    const QByteArray errors = program.readAllStandardError();
    const QByteArray log = program.readAllStandardOutput();

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const QByteArray reported = title + fill(message);
    QVERIFY2(errors.count(title) == 1 && errors.count(reported + '\n') == 1, errors.constData());
    QVERIFY2(log.count(title) == 1 && log.count(reported) == 1, log.constData());
    QVERIFY2(!log.contains("Listening on"), log.constData());

    // A command-line address serves its run only: the file never holds it.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains(address.toUtf8()));
}

QTEST_GUILESS_MAIN(StartFailuresTest)
#include "test_start_failures.moc"
