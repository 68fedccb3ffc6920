#include "platform/system/page_directory_copy.h"

#include "base/event_log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// For each file, by its path inside the directory: the checksum of the
// installed version last copied, and of the installed version whose
// refusal was last logged.
const QString copiedKey = QStringLiteral("copied");
const QString keptKey = QStringLiteral("kept");

QByteArray readAll(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

QString checksum(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QJsonObject readLedger(const QString& path)
{
    bool ok = false;
    return QJsonDocument::fromJson(readAll(path, &ok)).object();
}

// Brings one file of the copy up to date; its ledger entry follows.
QJsonObject updateFile(const QString& installedFile, const QDir& copy, const QString& name, QJsonObject entry)
{
    const QString copyFile = copy.filePath(name);
    bool ok = false;
    const QByteArray installed = readAll(installedFile, &ok);
    if (!ok)
        return entry;
    const QString installedSum = checksum(installed);
    const QString copiedSum = entry.value(copiedKey).toString();
    const QFileInfo copyInfo(copyFile);
    if (!copyInfo.exists()) {
        // Removed by the owner once copied; copied in when new.
        if (copiedSum.isEmpty() && writeWhole(copyFile, installed))
            entry[copiedKey] = installedSum;
        return entry;
    }
    if (installedSum == copiedSum || !copyInfo.isFile())
        return entry;
    const QString ownSum = checksum(readAll(copyFile, &ok));
    if (!ok)
        return entry;
    if (ownSum == installedSum || (ownSum == copiedSum && writeWhole(copyFile, installed))) {
        entry[copiedKey] = installedSum;
        return entry;
    }
    // Edited by the owner, or copied by a version that kept no checksums: the owner's stands.
    if (entry.value(keptKey).toString() != installedSum) {
        LogEvent(QStringLiteral("Kept the edited page file ") + name + QStringLiteral(" of ") + copy.absolutePath() +
                 QStringLiteral(": its installed version changed (") + installedFile + QLatin1Char(')'));
        entry[keptKey] = installedSum;
    }
    return entry;
}

} // namespace

namespace PageDirectoryCopy {

void update(const QString& installed, const QString& copy, const QString& ledgerFile)
{
    const QJsonObject before = readLedger(ledgerFile);
    QJsonObject ledger = before;
    const QDir source(installed);
    QDirIterator files(installed, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString name = source.relativeFilePath(file);
        const QJsonObject entry = updateFile(file, QDir(copy), name, ledger.value(name).toObject());
        if (!entry.isEmpty())
            ledger[name] = entry;
    }
    if (ledger != before)
        writeWhole(ledgerFile, QJsonDocument(ledger).toJson());
}

} // namespace PageDirectoryCopy
