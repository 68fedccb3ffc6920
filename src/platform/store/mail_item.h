#pragma once

#include "platform/store/outlook_item.h"

#include <QDateTime>

// A message of the inbox (one Maildir file). It is unread while in new/, or in
// cur/ without the S flag; its received time is the date of its topmost
// Received header (else the delivery time of its Maildir name, else the file's
// time). The body is read from the file when it is asked for.
class MailItem : public OutlookItem
{
public:
    MailItem(const QString& maildir, const QString& file, qint64 size);

    bool UnRead() const { return m_unread; }
    QString Subject() const { return m_subject; }
    QDateTime ReceivedTime() const { return m_receivedTime; }
    qint64 Size() const { return m_size; }
    // The text part, decoded, with CR LF line ends. Throws std::runtime_error
    // when the message is no longer in the Maildir.
    QString Body() const;

    void setUnRead(bool value) { m_unread = value; }
    void setSubject(const QString& value) { m_subject = value; }
    void setReceivedTime(const QDateTime& value) { m_receivedTime = value; }

    // "UnRead", "Subject", "ReceivedTime", "Size" and "Body" (any case).
    QVariant GetProperty(const QString& name) const override;

private:
    QString m_maildir;
    QString m_file;
    qint64 m_size;
    bool m_unread = false;
    QString m_subject;
    QDateTime m_receivedTime;
};
