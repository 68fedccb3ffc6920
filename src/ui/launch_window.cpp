#include "ui/launch_window.h"

#include "launch/launch_commands.h"
#include "platform/system/message_boxes.h"
#include "ui/close_on_escape.h"
#include "ui/focus_change.h"
#include "ui/secret_hint.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLineEdit* rowBox(const char* name, int row, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name) + QLatin1Char('_') + QString::number(row));
    return box;
}

// Puts a text into a box only when it differs, so typing keeps its caret.
void showText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

} // namespace

frmlaunch::frmlaunch(LaunchCommands& commands, QWidget* parent) : QWidget(parent, Qt::Window), m_commands(commands)
{
    static_assert(LaunchCommands::rowCount == 8, "the window shows eight rows");
    setObjectName(QStringLiteral("frmlaunch"));
    setWindowTitle(QStringLiteral("Launch module..."));
    closeOnEscape(this);

    frameCommands = new QGroupBox(QStringLiteral("Set-up commands to be displayed and lauched via WAP:"), this);
    frameCommands->setObjectName(QStringLiteral("frameCommands"));
    buildRows();

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // A click does not take the focus, so closing never trips the file check.
    cmdClose->setFocusPolicy(Qt::TabFocus);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameCommands);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);

    connect(&m_commands, &LaunchCommands::changed, this, &frmlaunch::showRow);
    for (int row = 0; row < LaunchCommands::rowCount; ++row)
        showRow(row);
}

void frmlaunch::buildRows()
{
    auto* grid = new QGridLayout(frameCommands);
    grid->addWidget(new QLabel(QStringLiteral("Title to display on phone (keep short)"), frameCommands), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Command to be launched on PC:"), frameCommands), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("PIN authorization:"), frameCommands), 0, 3);
    for (int row = 0; row < LaunchCommands::rowCount; ++row) {
        btitle[row] = rowBox("btitle", row, frameCommands);
        bcommand[row] = rowBox("bcommand", row, frameCommands);
        bpin[row] = rowBox("bpin", row, frameCommands);
        bpin[row]->setEchoMode(QLineEdit::Password);
        bpin[row]->setMaxLength(LaunchCommands::maxPinLength);
        bcommand[row]->installEventFilter(this);

        auto* label = new QLabel(QStringLiteral("#%1:").arg(row + 1), frameCommands);
        label->setBuddy(btitle[row]);
        grid->addWidget(label, row + 1, 0);
        grid->addWidget(btitle[row], row + 1, 1);
        grid->addWidget(bcommand[row], row + 1, 2);
        grid->addWidget(bpin[row], row + 1, 3);

        connect(btitle[row], &QLineEdit::textEdited, &m_commands,
                [this, row](const QString& text) { m_commands.setTitle(row, text); });
        connect(bcommand[row], &QLineEdit::textEdited, &m_commands,
                [this, row](const QString& text) { m_commands.setCommand(row, text); });
        connect(bpin[row], &QLineEdit::textEdited, &m_commands,
                [this, row](const QString& text) { m_commands.setPin(row, text); });
    }
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 4);
    grid->setColumnStretch(3, 1);
}

void frmlaunch::open()
{
    show();
    raise();
    activateWindow();
}

void frmlaunch::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        m_commands.load();
    QWidget::showEvent(event);
}

void frmlaunch::showRow(int row)
{
    showText(btitle[row], m_commands.title(row));
    showText(bcommand[row], m_commands.command(row));
    showText(bpin[row], m_commands.shownPin(row));
    // An empty PIN box means the row is guarded by the main window's PIN code.
    showSecretHint(bpin[row], m_commands.pinUnreadable(row), QStringLiteral("main PIN code"));
}

bool frmlaunch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && leftByUser(static_cast<QFocusEvent*>(event))) {
        for (int row = 0; row < LaunchCommands::rowCount; ++row) {
            if (watched == bcommand[row])
                bcommand_LostFocus(row);
        }
    }
    return false;
}

// The warning waits until the focus has moved, so its box never interrupts
// the focus change or the click that caused it.
void frmlaunch::bcommand_LostFocus(int row)
{
    QTimer::singleShot(0, this, [this, row] {
        const MessageOwnerScope owner(this);
        if (!m_commands.finishCommand(row) && isVisible())
            bcommand[row]->setFocus();
    });
}
