#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>

class QSocketNotifier;

// Tells when what a path names may have changed: its entry in its folder is
// created, deleted, renamed or replaced (a file written anew, a folder turned
// into a link), a file of that name is written and closed (a settings file
// edited in place), or the folder itself goes away. Other entries of the
// folder are not reported.
class PathWatch : public QObject
{
    Q_OBJECT
public:
    explicit PathWatch(QObject* parent = nullptr);
    ~PathWatch() override;

    // Watches these paths from now on, in place of the earlier ones.
    void watch(const QStringList& paths);

signals:
    void changed();

private:
    void forgetAll();
    void readEvents();

    int m_descriptor = -1;
    QSocketNotifier* m_notifier = nullptr;
    // The names of interest in each watched folder, by watch descriptor.
    std::map<int, QSet<QByteArray>> m_names;
};
