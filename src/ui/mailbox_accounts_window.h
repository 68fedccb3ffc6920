#pragma once

#include "mail/mailbox_accounts.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The remote mailboxes window: eight rows of title, server, user name,
// password, PIN and connection security, each change stored at once; no OK
// or Cancel.
class frmpop3 : public QWidget
{
    Q_OBJECT
public:
    explicit frmpop3(QWidget* parent = nullptr);

    // Fills the rows from the settings file and shows the window.
    void openWindow();
    MailboxAccounts& accounts() { return m_accounts; }

    QGroupBox* frame;
    QLineEdit* btitle[MailboxAccounts::rowCount];
    QLineEdit* bcommand[MailboxAccounts::rowCount];
    QLineEdit* buser[MailboxAccounts::rowCount];
    QLineEdit* bpass[MailboxAccounts::rowCount];
    QLineEdit* bpin[MailboxAccounts::rowCount];
    // The connection security of each row: Automatic, SSL/TLS, STARTTLS, None.
    QComboBox* bsecurity[MailboxAccounts::rowCount];
    // How a server name picks POP3 or an IMAP folder.
    QLabel* lblServerForms;
    QPushButton* cmdClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box(int row, MailboxAccounts::Field field) const;
    void edited(int row, MailboxAccounts::Field field);
    void showValue(int row, MailboxAccounts::Field field);
    void showSecurity(int row);

    MailboxAccounts m_accounts;
    // While the white-space warning is up, the focus it takes is no edit of the box.
    bool m_warning = false;
};
