#pragma once

#include "platform/store/listed_file.h"

#include <QString>

#include <utility>
#include <vector>

// How a folder holds its files: in itself (the Maildir's new/ and cur/), or
// also in collections, one subfolder each (vdirsyncer's layout: a calendar
// or address book per subfolder, ~/.calendars/work/, ~/.calendars/home/).
enum class VdirLayout
{
    Flat,
    Collections
};

// The files of a folder and of its collections, listed again only when the
// kernel says one of those folders may have changed.
class VdirListing
{
public:
    VdirListing(const QString& folder, const QByteArray& suffix, VdirLayout layout);

    // Whether the files may differ from those of the last list().
    bool mayHaveChanged() const;
    // The names of the folder's own files, then each collection's in name
    // order, named from the folder ("work/a.ics"), each group sorted by name
    // (see DirectoryListing::names).
    std::vector<QByteArray> list();
    QString folder() const { return m_folder; }

private:
    QString m_folder;
    QByteArray m_suffix;
    VdirLayout m_layout;
    bool m_listed = false;
    // Each folder listed, with the change generation it had then.
    std::vector<std::pair<QString, quint64>> m_generations;
};
