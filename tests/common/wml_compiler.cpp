#include "wml_compiler.h"

#include <QFileInfo>
#include <QProcess>

QStringList wmlCompilerErrors(const QString& deckPath)
{
    const QString compiler = QStringLiteral("/usr/lib/kannel/test/wml_tester");
    if (!QFileInfo::exists(compiler))
        return {QStringLiteral("WML compiler missing: ") + compiler + QStringLiteral(" (kannel-extras)")};
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(compiler, {deckPath});
    if (!process.waitForFinished(20000))
        return {QStringLiteral("WML compiler did not finish")};
    QStringList errors = wmlCompilerComplaints(QString::fromUtf8(process.readAll()));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        errors << QStringLiteral("WML compiler exit code ") + QString::number(process.exitCode());
    return errors;
}

QStringList wmlCompilerComplaints(const QString& output)
{
    QStringList complaints;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("ERROR:")) || line.contains(QLatin1String("PANIC:")) ||
            line.contains(QLatin1String("WARNING: WML compiler")))
            complaints << line;
    }
    return complaints;
}
