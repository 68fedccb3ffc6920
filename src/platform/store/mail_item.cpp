#include "platform/store/mail_item.h"

#include "platform/store/item_properties.h"
#include "platform/store/mail_message_format.h"

#include <QDir>

#include <stdexcept>

MailItem::MailItem(const QString& maildir, const QString& file, qint64 size)
    : m_maildir(maildir), m_file(file), m_size(size)
{
}

QString MailItem::Body() const
{
    std::optional<QString> body = MailMessageFormat::readBody(QDir(m_maildir).filePath(m_file));
    if (!body) {
        // Another program may have moved it since (new/ to cur/, or new flags).
        const QString unique = m_file.section(QLatin1Char('/'), 1).section(QLatin1Char(':'), 0, 0);
        for (const QString& folder : {QStringLiteral("cur"), QStringLiteral("new")}) {
            const QDir dir(QDir(m_maildir).filePath(folder));
            for (const QString& name : dir.entryList({unique + QLatin1Char('*')}, QDir::Files))
                if (name == unique || name.startsWith(unique + QLatin1Char(':')))
                    body = MailMessageFormat::readBody(dir.filePath(name));
        }
    }
    if (!body)
        throw std::runtime_error(
            QStringLiteral("The message %1 is no longer in %2").arg(m_file, m_maildir).toStdString());
    return *body;
}

QVariant MailItem::GetProperty(const QString& name) const
{
    static const ItemProperties<MailItem> properties{
        {"UnRead", &MailItem::UnRead}, {"Subject", &MailItem::Subject}, {"ReceivedTime", &MailItem::ReceivedTime},
        {"Size", &MailItem::Size},     {"Body", &MailItem::Body},
    };
    return properties.get(*this, name);
}
