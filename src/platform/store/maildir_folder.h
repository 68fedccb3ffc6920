#pragma once

#include "platform/store/mail_item.h"
#include "platform/store/store_folder_cache.h"
#include "platform/store/vdir_cache.h"

// The inbox: a Maildir whose messages in new/ and cur/ are walked in the
// order of their unique names, which a change of flags does not alter. A
// file that cannot be read as a message is logged once, with the reason.
class MaildirFolder : public StoreFolderCache
{
public:
    explicit MaildirFolder(const QString& maildir);
    std::shared_ptr<const ItemSource> items() override;

private:
    static const std::shared_ptr<const MailItem>& notAMessage();
    std::shared_ptr<const MailItem> readMessage(const QString& path, bool inNew) const;

    QString m_maildir;
    VdirCache<MailItem> m_new;
    VdirCache<MailItem> m_cur;
    std::shared_ptr<const ItemSource> m_snapshot;
};
