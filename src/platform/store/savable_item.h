#pragma once

#include "platform/store/outlook_item.h"

#include <QByteArray>

// An item of a kind that can be created and stored: contacts, tasks, notes
// and appointments. A new item knows the folder it goes to; Save writes it
// there as a new file under a new UID, atomically, so a reader never sees half
// an item. Saving again replaces that same file. Items read from the store
// are never written.
class SavableItem : public OutlookItem
{
public:
    // Throws std::runtime_error when the folder is gone or the file cannot be
    // written, std::logic_error for an item that did not come from CreateItem.
    void Save();

    // The UID of the item: read from its file, or given at the first Save.
    QString uid() const { return m_uid; }
    // The file the item was saved to (empty before Save).
    QString savedFile() const { return m_savedFile; }

    void setUid(const QString& uid) { m_uid = uid; }
    // Makes this a new item bound for the folder (used by CreateItem).
    void setTargetFolder(const QString& folder) { m_targetFolder = folder; }

protected:
    SavableItem() = default;
    // The whole file for this item under its UID, and the file-name suffix.
    virtual QByteArray fileContents() const = 0;
    virtual QString fileSuffix() const = 0;

private:
    QString m_uid;
    QString m_targetFolder;
    QString m_savedFile;
};
