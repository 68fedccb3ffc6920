#include "platform/system/process_starter.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>

namespace {

// The system's reason why the file cannot be run, or an empty text.
QString obstacle(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return qt_error_string(ENOENT);
    if (file.isDir())
        return qt_error_string(EISDIR);
    if (!file.isExecutable())
        return qt_error_string(EACCES);
    return {};
}

} // namespace

QString resolvedProgram(const QString& program)
{
    if (!program.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty())
            return found;
    }
    return program;
}

bool DetachedProcessStarter::start(const QString& program, const QStringList& arguments, QString& error)
{
    const QString path = resolvedProgram(program);
    error = obstacle(path);
    if (!error.isEmpty())
        return false;
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    if (process.startDetached())
        return true;
    error = process.errorString();
    return false;
}
