#include "ui/mailbox_accounts_window.h"

#include "platform/system/message_boxes.h"
#include "ui/close_on_escape.h"
#include "ui/secret_hint.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The choice of a row's connection security, named as mail programs name it.
QComboBox* securityChoice(QWidget* parent)
{
    auto* choice = new QComboBox(parent);
    choice->addItem(QStringLiteral("Automatic"), QVariant::fromValue(MailSecurity::Auto));
    choice->addItem(QStringLiteral("SSL/TLS"), QVariant::fromValue(MailSecurity::Tls));
    choice->addItem(QStringLiteral("STARTTLS"), QVariant::fromValue(MailSecurity::StartTls));
    choice->addItem(QStringLiteral("None"), QVariant::fromValue(MailSecurity::None));
    choice->setToolTip(
        QStringLiteral("Automatic: TLS from the start on port 995, else STLS when the server offers it, else none.\n"
                       "SSL/TLS: TLS from the start on any port. STARTTLS: STLS required.\n"
                       "None: no encryption; the password goes in the clear."));
    return choice;
}

} // namespace

frmpop3::frmpop3(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmpop3"));
    setWindowTitle(QStringLiteral("Remote mailboxes (POP3)"));
    closeOnEscape(this);

    frame = new QGroupBox(QStringLiteral("Set-up your POP3 mailbox accounts that you want to check via WAP:"), this);
    auto* grid = new QGridLayout(frame);
    const QString headings[] = {QStringLiteral("Title to display on phone (keep short)"),
                                QStringLiteral("POP3 server name:"), QStringLiteral("Username:"),
                                QStringLiteral("Password:"), QStringLiteral("PIN authorization:")};
    for (int field = 0; field < MailboxAccounts::fieldCount; ++field)
        grid->addWidget(new QLabel(headings[field], frame), 0, field + 1);
    const int securityColumn = MailboxAccounts::fieldCount + 1;
    grid->addWidget(new QLabel(QStringLiteral("Connection security:"), frame), 0, securityColumn);

    QLineEdit** boxes[] = {btitle, bcommand, buser, bpass, bpin};
    const char* names[] = {"btitle", "bcommand", "buser", "bpass", "bpin"};
    for (int row = 0; row < MailboxAccounts::rowCount; ++row) {
        grid->addWidget(new QLabel(QStringLiteral("#%1:").arg(row + 1), frame), row + 1, 0);
        for (int field = 0; field < MailboxAccounts::fieldCount; ++field) {
            auto* edit = new QLineEdit(frame);
            edit->setObjectName(QString::fromLatin1(names[field]) + QString::number(row));
            edit->installEventFilter(this);
            boxes[field][row] = edit;
            grid->addWidget(edit, row + 1, field + 1);
            const auto which = MailboxAccounts::Field(field);
            connect(edit, &QLineEdit::textEdited, this, [this, row, which] { edited(row, which); });
        }
        bpass[row]->setEchoMode(QLineEdit::Password);
        bpin[row]->setEchoMode(QLineEdit::Password);
        bpin[row]->setMaxLength(MailboxAccounts::maxPinLength);
        bsecurity[row] = securityChoice(frame);
        bsecurity[row]->setObjectName(QStringLiteral("bsecurity") + QString::number(row));
        grid->addWidget(bsecurity[row], row + 1, securityColumn);
        connect(bsecurity[row], QOverload<int>::of(&QComboBox::activated), this,
                [this, row] { m_accounts.setSecurity(row, bsecurity[row]->currentData().value<MailSecurity>()); });
    }

    lblServerForms = new QLabel(QStringLiteral("POP3 server: host or host:port.\nIMAP folder: "
                                               "imap://host[:port][/folder] or imaps://host[:port][/folder] "
                                               "(INBOX unless named), read only."),
                                frame);
    lblServerForms->setObjectName(QStringLiteral("lblServerForms"));
    grid->addWidget(lblServerForms, MailboxAccounts::rowCount + 1, 1, 1, MailboxAccounts::fieldCount);

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);

    connect(&m_accounts, &MailboxAccounts::changed, this, &frmpop3::showValue);
    connect(&m_accounts, &MailboxAccounts::securityChanged, this, &frmpop3::showSecurity);
}

void frmpop3::showSecurity(int row)
{
    bsecurity[row]->setCurrentIndex(bsecurity[row]->findData(QVariant::fromValue(m_accounts.security(row))));
}

void frmpop3::openWindow()
{
    m_accounts.load();
    show();
    raise();
    activateWindow();
}

QLineEdit* frmpop3::box(int row, MailboxAccounts::Field field) const
{
    QLineEdit* const* boxes[] = {btitle, bcommand, buser, bpass, bpin};
    return boxes[field][row];
}

void frmpop3::showValue(int row, MailboxAccounts::Field field)
{
    QLineEdit* edit = box(row, field);
    if (edit->text() != m_accounts.shownValue(row, field))
        edit->setText(m_accounts.shownValue(row, field));
    if (field == MailboxAccounts::Pass)
        showSecretHint(edit, m_accounts.unreadable(row, field), QStringLiteral("not set"));
    else if (field == MailboxAccounts::Pin)
        showSecretHint(edit, m_accounts.unreadable(row, field), QStringLiteral("main PIN code"));
}

void frmpop3::edited(int row, MailboxAccounts::Field field)
{
    QLineEdit* edit = box(row, field);
    m_warning = true;
    const MessageOwnerScope owner(this);
    const bool warned = m_accounts.setValue(row, field, edit->text());
    m_warning = false;
    if (warned)
        edit->setFocus(Qt::OtherFocusReason);
}

bool frmpop3::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a box for another control counts; the window losing the focus as a whole does not.
    const auto leftBox = [event] {
        if (event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    };
    if (!m_warning && leftBox()) {
        for (int row = 0; row < MailboxAccounts::rowCount; ++row) {
            for (int field = 0; field < MailboxAccounts::fieldCount; ++field) {
                if (watched == box(row, MailboxAccounts::Field(field)))
                    edited(row, MailboxAccounts::Field(field));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
