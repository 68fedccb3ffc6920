#pragma once

#include "base/event_log.h"
#include "platform/store/vdir_listing.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

// The parsed files of one folder (and of its collections), kept by file
// name, size, modification time, inode and change time: the folder is listed
// again when it may have changed, and only new or changed files are parsed.
// A file that does not parse is kept as unreadable, so it is logged once per
// version and skipped; the store never writes to it. The work can also be
// done in slices (prepare), each ending at a deadline, so that a large folder
// is read between other events.
template <class Content> class VdirCache
{
public:
    struct Entry
    {
        ListedFile file;
        std::shared_ptr<const Content> content; // nullptr: the file did not parse
    };
    // Parses the file at the path; nullptr, or a std::exception saying why,
    // when it is not a readable item.
    using Parser = std::function<std::shared_ptr<const Content>(const QString& path)>;

    VdirCache(const QString& folder, const QByteArray& suffix, Parser parse, VdirLayout layout = VdirLayout::Flat)
        : m_listing(folder, suffix, layout), m_parse(std::move(parse))
    {
    }

    // Brings the entries up to date; true when this changed them.
    bool refresh()
    {
        const quint64 before = m_version;
        advance(QDeadlineTimer(QDeadlineTimer::Forever));
        return m_version != before;
    }
    // Brings the entries up to date as far as the deadline allows (at least
    // one file); true when they are up to date.
    bool prepare(const QDeadlineTimer& deadline) { return advance(deadline); }

    // Whether the entries are those of the folder as it is now.
    bool isCurrent() const { return !m_pending && !m_listing.mayHaveChanged(); }

    const std::vector<Entry>& entries() const { return m_entries; }
    // A number that changes whenever the entries change.
    quint64 version() const { return m_version; }
    QString folder() const { return m_listing.folder(); }

private:
    bool advance(const QDeadlineTimer& deadline)
    {
        if (m_listing.mayHaveChanged())
            begin();
        while (m_next < m_files.size()) {
            resolve(m_files[m_next++]);
            if (deadline.hasExpired() && m_next < m_files.size())
                return false;
        }
        if (m_pending)
            publish();
        return true;
    }

    // A new listing: the entries known so far are kept for the files that did not change.
    void begin()
    {
        m_known.clear();
        for (const std::vector<Entry>* list : {&m_entries, &m_building})
            for (const Entry& entry : *list)
                m_known.insert(entry.file.name, entry);
        m_files = m_listing.list();
        m_next = 0;
        m_building.clear();
        m_building.reserve(m_files.size());
        m_pending = true;
        m_changed = false;
    }

    void resolve(const QByteArray& name)
    {
        ListedFile file{name};
        if (!DirectoryListing::version(path(name), file))
            return;
        const auto known = m_known.constFind(file.name);
        if (known != m_known.constEnd() && known->file.sameVersion(file)) {
            m_building.push_back(*known);
            return;
        }
        m_changed = true;
        m_building.push_back({file, parse(file)});
    }

    void publish()
    {
        if (m_changed || m_building.size() != m_entries.size())
            ++m_version;
        m_entries = std::move(m_building);
        m_building.clear();
        m_known.clear();
        m_files.clear();
        m_next = 0;
        m_pending = false;
    }

    std::shared_ptr<const Content> parse(const ListedFile& file) const
    {
        QString reason;
        try {
            if (std::shared_ptr<const Content> content = m_parse(path(file.name)))
                return content;
        } catch (const std::exception& error) {
            reason = QStringLiteral(": ") + QString::fromStdString(error.what());
        }
        LogEvent(QStringLiteral("Store: skipped the unreadable file ") + path(file.name) + reason);
        return nullptr;
    }

    QString path(const QByteArray& name) const
    {
        return m_listing.folder() + QLatin1Char('/') + QFile::decodeName(name);
    }

    VdirListing m_listing;
    Parser m_parse;
    std::vector<Entry> m_entries;
    quint64 m_version = 0;
    // A listing being worked through.
    std::vector<QByteArray> m_files;
    size_t m_next = 0;
    std::vector<Entry> m_building;
    QHash<QByteArray, Entry> m_known;
    bool m_pending = false;
    bool m_changed = false;
};
