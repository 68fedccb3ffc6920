#pragma once

#include "base/setting_keys.h"
#include "mail/mail_security.h"

#include <QObject>
#include <QString>

// The eight remote mailbox accounts behind the window frmpop3: title, server,
// user name, password and PIN of each row, every change stored at once
// (password and PIN in protected form, as the settings store keeps secrets),
// and the connection security of each row (POP3_Security_n, stored when it
// is chosen; a row without one is "auto").
class MailboxAccounts : public QObject
{
    Q_OBJECT
public:
    enum Field
    {
        Title,
        Server,
        User,
        Pass,
        Pin
    };
    static constexpr int rowCount = SettingKeys::numberedRows;
    static constexpr int fieldCount = 5;
    static constexpr int maxPinLength = 8;

    using QObject::QObject;

    // Opening the window: every row takes its stored values ("blank" for a
    // missing key) and writes them back.
    void load();
    QString value(int row, Field field) const { return m_values[row][field]; }
    // What a box shows: a secret that was never set ("blank") shows as an
    // empty box, never masked as if one were set.
    QString shownValue(int row, Field field) const;
    // Whether a stored password or PIN was protected with another key: it
    // shows as an empty box and is kept until the owner types a new one.
    bool unreadable(int row, Field field) const;
    // Stores a box's text at once. A user name, password or PIN with a blank
    // in it is warned about and stored all the same; true when it warned.
    bool setValue(int row, Field field, const QString& text);

    MailSecurity security(int row) const { return m_security[row]; }
    void setSecurity(int row, MailSecurity mode);

    static SettingKeys::FileKey key(int row, Field field);
    static bool refusesBlanks(Field field) { return field == User || field == Pass || field == Pin; }
    static bool isSecret(Field field) { return field == Pass || field == Pin; }

signals:
    void changed(int row, MailboxAccounts::Field field);
    void securityChanged(int row);

private:
    void store(int row, Field field, const QString& text);

    QString m_values[rowCount][fieldCount];
    MailSecurity m_security[rowCount] = {};
};
