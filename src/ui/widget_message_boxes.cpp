#include "ui/widget_message_boxes.h"

#include <QCheckBox>
#include <QMessageBox>

namespace {

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QWidget* WidgetMessageBoxes::owner() const
{
    const auto* raising = qobject_cast<QWidget*>(MessageOwnerScope::current());
    QWidget* window = raising ? raising->window() : nullptr;
    return window && window->isVisible() && !window->isMinimized() ? window : m_mainWindow;
}

MsgAnswer WidgetMessageBoxes::ask(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(iconOf(icon), title, text,
                    buttons == MsgButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner());
    const int answer = box.exec();
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

void WidgetMessageBoxes::notify(const QString& title, const QString& text, MsgIcon icon)
{
    auto* box = new QMessageBox(iconOf(icon), title, text, QMessageBox::Ok, owner());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

MsgAnswer WidgetMessageBoxes::askUnlessTold(const QString& title, const QString& text, bool& dontAskAgain)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(QMessageBox::No);
    auto* tick = new QCheckBox(QStringLiteral("&Don't ask again"), &box);
    tick->setObjectName(QStringLiteral("dontAskAgain"));
    box.setCheckBox(tick);
    const int answer = box.exec();
    dontAskAgain = tick->isChecked();
    return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}
