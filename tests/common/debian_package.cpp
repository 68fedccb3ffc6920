#include "debian_package.h"

#include "program_session.h"

#include <QDir>

QString buildPackage(const QString& folder, QByteArray* report)
{
    const CommandRun run =
        runCommand(QStringLiteral("cpack"), {"-G", "DEB", "-B", folder}, QProcessEnvironment::systemEnvironment(),
                   qEnvironmentVariable("QUILLMOOR_BUILD_DIR"));
    *report = run.report;
    const QStringList packages = QDir(folder).entryList({QStringLiteral("*.deb")}, QDir::Files);
    return run.finished && run.exitCode == 0 && packages.size() == 1 ? QDir(folder).filePath(packages.first())
                                                                     : QString();
}

QStringList packageFiles(const QString& package)
{
    const CommandRun run = runCommand(QStringLiteral("dpkg-deb"), {"--contents", package});
    QStringList files;
    for (const QByteArray& line : run.output.split('\n')) {
        if (line.startsWith('-'))
            files << QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1)).mid(1);
    }
    return files;
}
