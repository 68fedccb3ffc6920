#include "platform/store/vdir_listing.h"

#include "platform/store/folder_change_monitor.h"

#include <QFile>

VdirListing::VdirListing(const QString& folder, const QByteArray& suffix, VdirLayout layout)
    : m_folder(folder), m_suffix(suffix), m_layout(layout)
{
}

bool VdirListing::mayHaveChanged() const
{
    if (!m_listed)
        return true;
    for (const auto& [folder, generation] : m_generations)
        if (FolderChangeMonitor::shared().generation(folder) != generation)
            return true;
    return false;
}

std::vector<QByteArray> VdirListing::list()
{
    FolderChangeMonitor& monitor = FolderChangeMonitor::shared();
    m_listed = true;
    m_generations.clear();
    // Each generation is taken before its folder is read, so that a change
    // made while it is read is seen at the next question.
    m_generations.emplace_back(m_folder, monitor.generation(m_folder));
    std::vector<QByteArray> collections;
    std::vector<QByteArray> files =
        DirectoryListing::names(m_folder, m_suffix, m_layout == VdirLayout::Collections ? &collections : nullptr);
    for (const QByteArray& collection : collections) {
        const QString folder = m_folder + QLatin1Char('/') + QFile::decodeName(collection);
        m_generations.emplace_back(folder, monitor.generation(folder));
        for (const QByteArray& name : DirectoryListing::names(folder, m_suffix))
            files.push_back(collection + '/' + name);
    }
    return files;
}
