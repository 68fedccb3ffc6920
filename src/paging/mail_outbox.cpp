#include "paging/mail_outbox.h"

std::vector<OutgoingMail> MailOutbox::takeDue(const QDateTime& now)
{
    std::vector<OutgoingMail> due;
    for (auto mail = m_mails.begin(); mail != m_mails.end();) {
        if (mail->nextTry.isValid() && mail->nextTry > now) {
            ++mail;
            continue;
        }
        due.push_back(*mail);
        mail = m_mails.erase(mail);
    }
    return due;
}

void MailOutbox::putBack(const std::vector<OutgoingMail>& mails)
{
    m_mails.insert(m_mails.begin(), mails.begin(), mails.end());
}

bool MailOutbox::retryLater(OutgoingMail mail, const QDateTime& now, QDateTime* nextTry)
{
    ++mail.attempts;
    if (mail.attempts >= maxAttempts)
        return false;
    // Counted in whole minutes, so a tick a little early still finds it due.
    const QDateTime minute = now.addMSecs(-(now.time().second() * 1000 + now.time().msec()));
    mail.nextTry = minute.addSecs(60 * qint64(pauseMinutes(mail.attempts)));
    *nextTry = mail.nextTry;
    m_mails.push_back(mail);
    return true;
}

bool MailOutbox::holds(const ReminderLedger::Key& reminder) const
{
    for (const OutgoingMail& mail : m_mails) {
        if (mail.kind == OutgoingMail::Page && mail.reminder == reminder)
            return true;
    }
    return false;
}

int MailOutbox::pauseMinutes(int attempts)
{
    return 1 << qBound(0, attempts - 1, 3);
}
