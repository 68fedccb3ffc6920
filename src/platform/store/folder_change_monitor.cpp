#include "platform/store/folder_change_monitor.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

namespace {
constexpr uint32_t watchedEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
}

FolderChangeMonitor& FolderChangeMonitor::shared()
{
    static FolderChangeMonitor monitor;
    return monitor;
}

FolderChangeMonitor::FolderChangeMonitor() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderChangeMonitor::~FolderChangeMonitor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

quint64 FolderChangeMonitor::generation(const QString& folder)
{
    if (m_fd >= 0)
        drain();
    const auto watch = m_watches.find(folder);
    if (watch != m_watches.end())
        return m_generations[watch->second];
    const int wd = m_fd < 0 ? -1 : ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), watchedEvents);
    if (wd < 0)
        return ++m_counter;
    m_watches[folder] = wd;
    return m_generations[wd] = ++m_counter;
}

// Reads every queued event; a watch that the kernel dropped (its folder was
// removed or moved) is forgotten, so the folder is watched anew next time.
void FolderChangeMonitor::drain()
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                for (auto& entry : m_generations)
                    entry.second = ++m_counter;
            } else if (event->mask & IN_IGNORED) {
                m_generations.erase(event->wd);
                for (auto it = m_watches.begin(); it != m_watches.end(); ++it)
                    if (it->second == event->wd) {
                        m_watches.erase(it);
                        break;
                    }
            } else {
                m_generations[event->wd] = ++m_counter;
            }
        }
    }
}
