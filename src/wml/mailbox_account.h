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
    // A PIN of the account's own that another key protected: it opens nothing.
    bool pinUnreadable = false;
};

// Reads POP3_Server_, POP3_User_, POP3_Pass_ and POP3_PIN_ of an account
// number (section Main); a missing key reads as "blank".
MailboxAccount ReadMailboxAccount(const QString& accountNumber);

// Whether an account has a PIN of its own: a stored PIN of "blank" (no key)
// or an empty value (as a hand-written settings file has it) is none.
bool MailboxHasOwnPin(const QString& storedPin);

// The PIN that opens an account: its own, else the main PIN code, so a
// mailbox is never open to anyone who reaches the port. The list's links
// carry this PIN, so they pass the same check.
QString MailboxOpeningPin(const QString& storedPin, const QString& mainPin);

// The sent PIN opens the account when it is exactly its opening PIN (case
// and length included).
bool MailboxPinAccepted(const QString& storedPin, const QString& sentPin, const QString& mainPin,
                        const std::function<bool(const QString& expected, const QString& given)>& check);
