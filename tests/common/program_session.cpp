#include "program_session.h"

#include <QDir>

QString builtProgram()
{
    return qEnvironmentVariable("QUILLMOOR_BIN_DIR") + QStringLiteral("/quillmoor_wap");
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
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), folder.filePath(QStringLiteral("etc/xdg")));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), folder.filePath(QStringLiteral("usr/share")));
    return environment;
}
