#include "pim_peers.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

PimPeers::PimPeers(const QString& workFolder, const QString& calendar, const QString& contacts, const QString& tasks,
                   const QString& timeZone)
    : m_work(workFolder), m_timeZone(timeZone)
{
    QDir().mkpath(path("home"));
    const QByteArray zone = timeZone.toUtf8();
    // A folder of collections is named "folder/*": khal discovers them, todoman globs them.
    const bool collections = calendar.endsWith(QLatin1String("/*"));
    const QByteArray defaultList = tasks.endsWith(QLatin1String("/*"))
                                       ? QByteArray()
                                       : "default_list = \"" + QDir(tasks).dirName().toUtf8() + "\"\n";
    writeFile("khal.conf", "[calendars]\n[[store]]\npath = " + calendar.toUtf8() +
                               "\ntype = " + (collections ? "discover" : "calendar") +
                               "\n[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                               "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                               "longdatetimeformat = %Y-%m-%d %H:%M\nlocal_timezone = " +
                               zone + "\ndefault_timezone = " + zone +
                               "\n[sqlite]\npath = " + path("khal.db").toUtf8() + "\n");
    writeFile("khard.conf", "[addressbooks]\n[[store]]\npath = " + contacts.toUtf8() +
                                "\n[general]\neditor = /bin/false\nmerge_editor = /bin/false\n"
                                "[contact table]\ndisplay = last_name\nsort = last_name\n"
                                "[vcard]\npreferred_version = 3.0\n");
    writeFile("todoman.py", "path = \"" + tasks.toUtf8() + "\"\ndate_format = \"%Y-%m-%d\"\n" +
                                "time_format = \"%H:%M\"\n" + defaultList + "default_due = 0\n" + "cache_path = \"" +
                                path("todoman.sqlite").toUtf8() + "\"\n");
}

QString PimPeers::path(const QString& name) const
{
    return m_work + QLatin1Char('/') + name;
}

void PimPeers::writeFile(const QString& name, const QByteArray& contents) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write " + path(name).toStdString());
}

QString PimPeers::run(const QString& program, const QStringList& arguments, const QByteArray& input) const
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        throw std::runtime_error(program.toStdString() +
                                 " is not installed (scripts/packages/test-store.txt lists it)");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(variable, path("home"));
    environment.insert("TZ", m_timeZone);
    environment.insert("LANG", "C.UTF-8");
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    process.start(executable, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(5000);
        throw std::runtime_error(
            (program + " " + arguments.join(' ') + " failed: " + QString::fromUtf8(process.readAllStandardError()))
                .toStdString());
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PimPeers::khal(const QStringList& arguments, const QByteArray& input) const
{
    return run("khal", QStringList{"-c", path("khal.conf")} + arguments, input);
}

QString PimPeers::khard(const QStringList& arguments, const QByteArray& input) const
{
    return run("khard", QStringList{"-c", path("khard.conf")} + arguments, input);
}

QString PimPeers::todoman(const QStringList& arguments, const QByteArray& input) const
{
    return run("todoman", QStringList{"-c", path("todoman.py")} + arguments, input);
}

QStringList PimPeers::khalDay(const QString& day, const QString& format) const
{
    return khal({"list", "--day-format", "", "--format", format, day, "1d"}).split('\n', Qt::SkipEmptyParts);
}

QJsonArray PimPeers::todomanTasks() const
{
    return QJsonDocument::fromJson(todoman({"--porcelain", "list", "--status", "ANY"}).toUtf8()).array();
}
