#pragma once

#include "platform/system/path_watch.h"

#include <QString>
#include <QStringList>

// The program's own files, never answered wherever they lie: the settings
// file, the secret key, the trace file and the store folders with everything
// inside them. They are resolved once and kept current: resolved anew after
// the program writes a setting, when the trace file changes, and when the
// entry of one of them in its folder changes (another program replaces the
// settings file, a folder is turned into a link).
class ProtectedPaths
{
public:
    static ProtectedPaths& shared();

    // Whether a path with no link and no ".." in it is one of them or lies inside one.
    bool covers(const QString& resolvedPath, const QString& traceFile);

private:
    ProtectedPaths();
    void refreshFor(const QString& traceFile);
    // The path as the file system resolves it; for a file that does not exist
    // (yet), its nearest existing folder resolved and the rest of the path.
    static QString resolved(const QString& path);

    PathWatch m_watch;
    bool m_stale = true;
    quint64 m_settingsGeneration = 0;
    QString m_traceFile;
    QStringList m_files;
    QStringList m_folders;
};
