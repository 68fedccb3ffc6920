#include "ui/about_window.h"

#include "ui/close_on_escape.h"
#include "version.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

frmabout::frmabout(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmabout"));
    setWindowTitle(QStringLiteral("About Quillmoor WAP Server"));
    closeOnEscape(this);

    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48)
                                                        : QApplication::windowIcon().pixmap(48, 48));
    labelmain = new QLabel(this);
    labelmain->setObjectName(QStringLiteral("labelmain"));
    QFont bold = labelmain->font();
    bold.setBold(true);
    labelmain->setFont(bold);
    auto* maker = new QLabel(QStringLiteral("The Quillmoor developers\n"
                                            "Copyright \u00a9 2026-2027 The Quillmoor developers\n"
                                            "Free software under the GNU General Public License,\n"
                                            "version 3 or later (GPL-3.0-or-later), without any warranty\n"
                                            "https://quillmoor.example.org/"),
                             this);
    maker->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* text = new QVBoxLayout;
    text->addWidget(labelmain);
    text->addWidget(maker);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

QString frmabout::versionLine()
{
    return QStringLiteral("QUILLMOOR WAP SERVER version %1.%2.%3")
        .arg(QUILLMOOR_VERSION_MAJOR)
        .arg(QUILLMOOR_VERSION_MINOR)
        .arg(QUILLMOOR_VERSION_PATCH);
}

void frmabout::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
    }
    labelmain->setText(versionLine());
    QWidget::showEvent(event);
}
