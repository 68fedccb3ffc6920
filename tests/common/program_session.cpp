#include "program_session.h"

#include "child_process.h"
#include "phone_socket.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QtTest>

#include <unistd.h>

QString builtProgram()
{
    return qEnvironmentVariable("QUILLMOOR_BIN_DIR") + QStringLiteral("/quillmoor_wap");
}

bool lowPortsNeedRight()
{
    QFile start(QStringLiteral("/proc/sys/net/ipv4/ip_unprivileged_port_start"));
    return !start.open(QIODevice::ReadOnly) || start.readAll().trimmed().toInt() > 81;
}

QStringList withoutLowPortRight(const QStringList& command)
{
    if (::geteuid() != 0)
        return command;
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--inh-caps=-net_bind_service"),
                       QStringLiteral("--bounding-set=-net_bind_service")} +
           command;
}

QProcessEnvironment sessionWithoutDisplay(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    const QDir folder(home);
    environment.insert(QStringLiteral("HOME"), folder.absolutePath());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), folder.filePath(QStringLiteral(".local/state")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), folder.filePath(QStringLiteral("etc/xdg")));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), folder.filePath(QStringLiteral("usr/share")));
    return environment;
}

CommandRun runCommand(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                      const QString& folder, int timeoutMs)
{
    ChildProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    CommandRun run;
    run.finished = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    run.report = (QStringList{program} + arguments).join(QLatin1Char(' ')).toUtf8() + "\n" + run.output + run.errors;
    return run;
}

namespace {

bool writeSettings(const QString& file, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile settings(file);
    return settings.open(QIODevice::WriteOnly) && settings.write(text) == text.size();
}

// The menu deck as a phone asks for it, once the server listens; nothing
// when the server ends before or does not finish its answer.
QByteArray fetchMenu(const QProcess& server, int port)
{
    QTcpSocket phone;
    if (!connectWhileRunning(phone, server, port))
        return {};
    phone.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/vnd.wap.wml\r\n\r\n");
    const AnswerUntilClosed answer = readUntilClosed(phone);
    return answer.closed ? answer.bytes : QByteArray();
}

} // namespace

MenuAnswer askForMenu(const HeadlessStart& start)
{
    const int port = freeLocalPort();
    const QString settings = start.settingsFile.isEmpty()
                                 ? QDir(start.home).filePath(QStringLiteral(".config/quillmoor_wap/quillmoor_wap.ini"))
                                 : start.settingsFile;
    MenuAnswer menu;
    if (!writeSettings(settings, "[Main]\r\nLocal_Port=" + QByteArray::number(port) + "\r\n" + start.mainSettings)) {
        menu.failure = "cannot write " + settings.toUtf8();
        return menu;
    }
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--address"), QStringLiteral("127.0.0.1")};
    if (start.namedSettings)
        arguments << QStringLiteral("--settings") << settings;
    ChildProcess server;
    server.setProcessEnvironment(sessionWithoutDisplay(start.home));
    server.start(start.program, arguments);
    menu.answer = fetchMenu(server, port);
    server.stop();
    if (menu.answer.isEmpty())
        menu.failure = "no complete answer from " + start.program.toUtf8() + ":\n" + server.readAllStandardOutput() +
                       server.readAllStandardError();
    else if (server.exitStatus() != QProcess::NormalExit || server.exitCode() != 0)
        menu.failure = "the program did not end cleanly:\n" + server.readAllStandardError();
    return menu;
}
