#pragma once

#include "platform/system/file_identity.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <deque>

// The contents of small files held in memory, each with the identity that its
// file had when the bytes were taken, so that a request finds them with one
// stat instead of opening and reading the file. Page files come in as they
// are written; other files when they are read and have not changed for a
// while (a change within the same tick of the file system's clock could not
// be told from the state that was read).
class FileContents
{
public:
    static FileContents& shared();

    static constexpr qint64 largestFile = 64 * 1024;
    static constexpr qint64 capacity = 8 * 1024 * 1024;
    // How long a read file must have been unchanged to be kept.
    static constexpr qint64 settledNanoseconds = 2000000000;

    // The bytes of the file at that path in that state; a null array when they are not held.
    QByteArray find(const QString& path, const FileIdentity& identity) const;
    // Keeps what the program itself has just written into a file.
    void keepWritten(const QString& path, const FileIdentity& identity, const QByteArray& bytes);
    // Keeps what was read of a file, when the file has settled.
    void keepRead(const QString& path, const FileIdentity& identity, const QByteArray& bytes);
    void forget(const QString& path);

private:
    struct Entry
    {
        FileIdentity identity;
        QByteArray bytes;
        quint64 sequence = 0;
    };

    void keep(const QString& path, const FileIdentity& identity, const QByteArray& bytes);
    bool isCurrent(const std::pair<QString, quint64>& place) const;

    QHash<QString, Entry> m_entries;
    // Paths in the order they were kept, to let the oldest go first.
    std::deque<std::pair<QString, quint64>> m_order;
    qint64 m_size = 0;
    quint64 m_sequence = 0;
};
