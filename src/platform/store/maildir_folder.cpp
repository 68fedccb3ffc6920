#include "platform/store/maildir_folder.h"

#include "base/event_log.h"
#include "platform/store/listed_items.h"
#include "platform/store/mail_message_format.h"

#include <QFileInfo>

#include <algorithm>

namespace {

QString uniqueName(const QString& fileName)
{
    return fileName.section(QLatin1Char(':'), 0, 0);
}

// A message in cur/ has been seen when its info ":2,FLAGS" holds S.
bool seen(const QString& fileName)
{
    const int info = fileName.indexOf(QStringLiteral(":2,"));
    return info >= 0 && fileName.mid(info + 3).contains(QLatin1Char('S'));
}

// The delivery time that starts a Maildir unique name, else the file's time.
QDateTime deliveryTime(const QFileInfo& file)
{
    bool ok = false;
    const qint64 seconds = file.fileName().section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    return ok && seconds > 0 ? QDateTime::fromSecsSinceEpoch(seconds) : file.lastModified();
}

} // namespace

MaildirFolder::MaildirFolder(const QString& maildir)
    : m_maildir(maildir), m_new(maildir + QStringLiteral("/new"), QByteArray(),
                                [this](const QString& path) { return readMessage(path, true); }),
      m_cur(maildir + QStringLiteral("/cur"), QByteArray(),
            [this](const QString& path) { return readMessage(path, false); })
{
}

// What a file that cannot be read as a message is kept as: logged once, with
// its reason, and never listed.
const std::shared_ptr<const MailItem>& MaildirFolder::notAMessage()
{
    static const std::shared_ptr<const MailItem> marker = std::make_shared<MailItem>(QString(), QString(), 0);
    return marker;
}

std::shared_ptr<const MailItem> MaildirFolder::readMessage(const QString& path, bool inNew) const
{
    QString whyNot;
    const std::optional<MailMessageFormat::Head> head = MailMessageFormat::readHead(path, &whyNot);
    if (!head) {
        LogEvent(QStringLiteral("Store: skipped the inbox file %1: %2").arg(path, whyNot));
        return notAMessage();
    }
    const QFileInfo file(path);
    const QString relative = (inNew ? QStringLiteral("new/") : QStringLiteral("cur/")) + file.fileName();
    auto mail = std::make_shared<MailItem>(m_maildir, relative, file.size());
    mail->setSubject(head->subject);
    mail->setReceivedTime(head->received.isValid() ? head->received : deliveryTime(file));
    mail->setUnRead(inNew || !seen(file.fileName()));
    return mail;
}

std::shared_ptr<const ItemSource> MaildirFolder::items()
{
    const bool newChanged = m_new.refresh();
    const bool curChanged = m_cur.refresh();
    if (newChanged || curChanged || !m_snapshot) {
        std::vector<std::pair<QString, ItemRef>> named;
        for (const VdirCache<MailItem>* folder : {&m_new, &m_cur})
            for (const auto& entry : folder->entries())
                if (entry.content && entry.content != notAMessage())
                    named.emplace_back(QFile::decodeName(entry.file.name), entry.content);
        std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
            const QString ua = uniqueName(a.first), ub = uniqueName(b.first);
            return ua != ub ? ua < ub : a.first < b.first;
        });
        std::vector<ItemRef> mails;
        mails.reserve(named.size());
        for (auto& entry : named)
            mails.push_back(std::move(entry.second));
        m_snapshot = std::make_shared<ListedItems>(std::move(mails));
    }
    return m_snapshot;
}
