#pragma once

#include <QString>

#include <functional>

// What the mailbox handler reads of one configured account.
struct MailboxAccount
{
    QString server;
    QString user;
    QString password;
    QString pin;
};

// Reads POP3_Server_, POP3_User_, POP3_Pass_ and POP3_PIN_ of an account
// number (section Main); a missing key reads as "blank".
MailboxAccount ReadMailboxAccount(const QString& accountNumber);

// An account with a PIN of its own takes exactly that PIN (case and length
// included). An account without one ("blank", or an empty value) is guarded
// by the main PIN code instead, so a mailbox is never open to anyone who
// reaches the port.
bool MailboxPinAccepted(const QString& storedPin, const QString& sentPin, const QString& mainPin,
                        const std::function<bool(const QString& expected, const QString& given)>& check);
