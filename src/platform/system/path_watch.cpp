#include "platform/system/path_watch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

namespace {
constexpr uint32_t entryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
}

PathWatch::PathWatch(QObject* parent) : QObject(parent), m_descriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_descriptor < 0)
        return;
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PathWatch::readEvents);
}

PathWatch::~PathWatch()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void PathWatch::watch(const QStringList& paths)
{
    forgetAll();
    if (m_descriptor < 0)
        return;
    for (const QString& path : paths) {
        const QFileInfo entry(QDir::cleanPath(path));
        const int watch =
            ::inotify_add_watch(m_descriptor, QFile::encodeName(entry.absolutePath()).constData(), entryEvents);
        if (watch >= 0)
            m_names[watch].insert(QFile::encodeName(entry.fileName()));
    }
}

void PathWatch::forgetAll()
{
    for (const auto& folder : m_names)
        ::inotify_rm_watch(m_descriptor, folder.first);
    m_names.clear();
}

void PathWatch::readEvents()
{
    alignas(inotify_event) char buffer[8192];
    bool touched = false;
    for (ssize_t length; (length = ::read(m_descriptor, buffer, sizeof buffer)) > 0;) {
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            // Events of a watch given up meanwhile (forgetAll) name no folder any more.
            const auto folder = m_names.find(event->wd);
            if (event->mask & IN_Q_OVERFLOW)
                touched = true;
            else if (folder != m_names.end() && (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)))
                touched = true;
            else if (folder != m_names.end() && event->len > 0 && folder->second.contains(QByteArray(event->name)))
                touched = true;
        }
    }
    if (touched)
        emit changed();
}
