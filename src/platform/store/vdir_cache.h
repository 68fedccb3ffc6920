#pragma once

#include "base/event_log.h"
#include "platform/store/folder_change_monitor.h"
#include "platform/store/listed_file.h"

#include <QDir>

#include <functional>
#include <memory>
#include <vector>

// The parsed files of one folder, kept by file name, size and modification
// time: a refresh lists the folder when it may have changed and parses only
// new or changed files. A file that does not parse is kept as unreadable, so
// it is logged once per version and skipped; the store never writes to it.
template <class Content> class VdirCache
{
public:
    struct Entry
    {
        ListedFile file;
        std::shared_ptr<const Content> content; // nullptr: the file did not parse
    };
    // Parses the file at the path; nullptr when it is not a readable item.
    using Parser = std::function<std::shared_ptr<const Content>(const QString& path)>;

    VdirCache(const QString& folder, const QByteArray& suffix, Parser parse)
        : m_folder(folder), m_suffix(suffix), m_parse(std::move(parse))
    {
    }

    // True when the folder's files differ from the last refresh.
    bool refresh()
    {
        const quint64 generation = FolderChangeMonitor::shared().generation(m_folder);
        if (m_listed && generation == m_generation)
            return false;
        m_listed = true;
        m_generation = generation;
        std::vector<Entry> fresh;
        const std::vector<ListedFile> files = DirectoryListing::list(m_folder, m_suffix);
        fresh.reserve(files.size());
        bool changed = files.size() != m_entries.size();
        auto old = m_entries.begin();
        for (const ListedFile& file : files) {
            while (old != m_entries.end() && old->file.name < file.name)
                ++old;
            if (old != m_entries.end() && old->file.name == file.name && old->file.sameVersion(file)) {
                fresh.push_back(*old);
                continue;
            }
            changed = true;
            fresh.push_back({file, parse(file)});
        }
        m_entries = std::move(fresh);
        return changed;
    }

    const std::vector<Entry>& entries() const { return m_entries; }
    QString folder() const { return m_folder; }

private:
    std::shared_ptr<const Content> parse(const ListedFile& file) const
    {
        const QString path = QDir(m_folder).filePath(QFile::decodeName(file.name));
        std::shared_ptr<const Content> content = m_parse(path);
        if (!content)
            LogEvent(QStringLiteral("Store: skipped the unreadable file ") + path);
        return content;
    }

    QString m_folder;
    QByteArray m_suffix;
    Parser m_parse;
    bool m_listed = false;
    quint64 m_generation = 0;
    std::vector<Entry> m_entries;
};
