#pragma once

#include "platform/system/path_watch.h"
#include "server/answer_file.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Where the file of an answer comes from. A path of the page directory is
// opened with one call that follows no link, beneath the descriptor of the
// page directory's real path; only a path that meets a link is resolved in
// full and checked once more, and then opened without following a link, so
// that a link swapped in meanwhile is refused. A file whose bytes are held
// (FileContents) is answered from memory once one stat confirms it.
//
// The page directory is opened once and again only when its text changes or
// when its entry in its folder changes.
class PageDirectory
{
public:
    struct Opened
    {
        std::shared_ptr<AnswerFile> file;
        // The system's reason when the file is not available.
        int error = 0;
        // One of the program's own files, or a link swapped in meanwhile.
        bool refused = false;
    };

    PageDirectory();
    ~PageDirectory();
    PageDirectory(const PageDirectory&) = delete;
    PageDirectory& operator=(const PageDirectory&) = delete;

    // The request's path (one character a byte of the file name) under the
    // directory of that text; `file` is the two joined, as pageDirectoryFile gives it.
    Opened open(const QString& directoryText, const QString& requestPath, const QString& file,
                const QString& traceFile);
    // A full path (the displayed image, a path through a link).
    static Opened openResolved(const QString& path, const QString& traceFile);
    // Writes the bytes as the file of that name (no folder) in the directory
    // of that text, beneath its real path: a link of that name is not written
    // through (ELOOP), nor a regular file with another name (EMLINK), nor
    // anything but a regular file. 0, or the system's reason.
    int writeFile(const QString& directoryText, const QByteArray& name, const QByteArray& bytes);

private:
    bool refresh(const QString& directoryText);
    static QByteArray relativeName(const QString& requestPath);

    PathWatch m_watch;
    QString m_text;
    QString m_realPath;
    int m_descriptor = -1;
    int m_error = 0;
    bool m_stale = true;
};
