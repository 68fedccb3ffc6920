#pragma once

#include <QString>

#include <map>

// Tells whether a folder's entries may have changed, from the kernel's inotify
// queue: the store lists a folder again only then. Changes are queued by the
// kernel as they happen, so a file written by another program is seen at the
// very next question, with no event loop involved.
class FolderChangeMonitor
{
public:
    static FolderChangeMonitor& shared();
    ~FolderChangeMonitor();

    // A number that changes whenever the folder's entries may have changed:
    // after each change in it, when the kernel's queue overflowed, and at
    // every call for a folder that cannot be watched. Each reader of a folder
    // compares it with the number it saw last (several caches may read one
    // folder, say a calendar that also holds the tasks).
    quint64 generation(const QString& folder);

private:
    FolderChangeMonitor();
    void drain();

    int m_fd = -1;
    quint64 m_counter = 0;
    std::map<QString, int> m_watches;
    std::map<int, quint64> m_generations;
};
