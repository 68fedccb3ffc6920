#include "platform/system/file_contents.h"

#include <ctime>

FileContents& FileContents::shared()
{
    static FileContents contents;
    return contents;
}

QByteArray FileContents::find(const QString& path, const FileIdentity& identity) const
{
    const auto found = m_entries.constFind(path);
    return found != m_entries.constEnd() && found->identity == identity ? found->bytes : QByteArray();
}

void FileContents::keepWritten(const QString& path, const FileIdentity& identity, const QByteArray& bytes)
{
    keep(path, identity, bytes);
}

void FileContents::keepRead(const QString& path, const FileIdentity& identity, const QByteArray& bytes)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 nanoseconds = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (nanoseconds - qMax(identity.modified, identity.changed) < settledNanoseconds)
        return;
    keep(path, identity, bytes);
}

void FileContents::forget(const QString& path)
{
    const auto found = m_entries.find(path);
    if (found == m_entries.end())
        return;
    m_size -= found->bytes.size();
    m_entries.erase(found);
}

void FileContents::keep(const QString& path, const FileIdentity& identity, const QByteArray& bytes)
{
    if (bytes.size() > largestFile || bytes.size() != identity.size)
        return;
    forget(path);
    m_entries.insert(path, Entry{identity, bytes, ++m_sequence});
    m_order.emplace_back(path, m_sequence);
    m_size += bytes.size();
    while (m_size > capacity && !m_order.empty()) {
        if (isCurrent(m_order.front()))
            forget(m_order.front().first);
        m_order.pop_front();
    }
    // Paths kept again or forgotten leave stale places behind: cleared once they outnumber the others.
    if (m_order.size() > 2 * size_t(m_entries.size()) + 64) {
        std::deque<std::pair<QString, quint64>> current;
        for (auto& place : m_order) {
            if (isCurrent(place))
                current.push_back(std::move(place));
        }
        m_order.swap(current);
    }
}

bool FileContents::isCurrent(const std::pair<QString, quint64>& place) const
{
    const auto found = m_entries.constFind(place.first);
    return found != m_entries.constEnd() && found->sequence == place.second;
}
