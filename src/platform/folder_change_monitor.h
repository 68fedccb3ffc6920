#pragma once

#include <QString>

#include <map>

// Tells whether a folder's entries may have changed since it was last asked
// about, from the kernel's inotify queue: the store lists a folder again only
// then. Changes are queued by the kernel as they happen, so a file written by
// another program is seen at the very next question, with no event loop
// involved. Without inotify every question answers yes.
class FolderChangeMonitor
{
public:
    static FolderChangeMonitor& shared();
    ~FolderChangeMonitor();

    // True the first time for a folder, after any change in it, and when the
    // kernel's queue overflowed; the answer resets the folder to unchanged.
    bool takeChanged(const QString& folder);

private:
    FolderChangeMonitor();
    void drain();

    int m_fd = -1;
    std::map<QString, int> m_watches;
    std::map<int, bool> m_changed;
};
