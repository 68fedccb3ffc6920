#include "ui/client_connection_window.h"

#include "mail/client_connection.h"
#include "platform/system/message_boxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>

formtelnet::formtelnet(ClientConnection& connection, QWidget* parent) : QMainWindow(parent), m_connection(connection)
{
    setObjectName(QStringLiteral("formtelnet"));
    setWindowTitle(QStringLiteral("Paging user..."));

    menuTelnet = menuBar()->addMenu(QStringLiteral("&Menu"));
    menuTelnet->setObjectName(QStringLiteral("menuTelnet"));
    menuDisconnect = menuTelnet->addAction(QStringLiteral("&Disconnect"));
    menuDisconnect->setObjectName(QStringLiteral("menuDisconnect"));
    menuSeparator1 = menuTelnet->addSeparator();
    menuSeparator1->setObjectName(QStringLiteral("menuSeparator1"));
    menuExit = menuTelnet->addAction(QStringLiteral("E&xit"));
    menuExit->setObjectName(QStringLiteral("menuExit"));

    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    editViewport = new QPlainTextEdit(area);
    editViewport->setObjectName(QStringLiteral("editViewport"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    editViewport->setFont(courier);
    editViewport->setUndoRedoEnabled(false);
    editViewport->installEventFilter(this);
    labelStatus = new QLabel(area);
    labelStatus->setObjectName(QStringLiteral("labelStatus"));
    layout->addWidget(editViewport, 1);
    layout->addWidget(labelStatus);
    setCentralWidget(area);
    setMinimumSize(minimumWidth, minimumHeight);
    resize(initialWidth, initialHeight);
    // A mail exchange opens the window while the user works elsewhere: it
    // shows itself without taking the keyboard focus from that window.
    setAttribute(Qt::WA_ShowWithoutActivating);

    connect(menuDisconnect, &QAction::triggered, this, &formtelnet::menuDisconnect_Click);
    connect(menuExit, &QAction::triggered, &m_connection, &ClientConnection::unload);
    connect(&m_connection, &ClientConnection::showRequested, this, &formtelnet::startUp);
    connect(&m_connection, &ClientConnection::unloaded, this, &QWidget::hide);
    connect(&m_connection, &ClientConnection::stateChanged, this, &formtelnet::showState);
    connect(&m_connection, &ClientConnection::viewportAppended, this, &formtelnet::showReceived);
    connect(&m_connection, &ClientConnection::bell, this, [] { QApplication::beep(); });
    showState();
}

void formtelnet::menuDisconnect_Click()
{
    m_connection.closeConnection();
}

void formtelnet::startUp()
{
    if (!isVisible()) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
    }
    show();
}

void formtelnet::showState()
{
    labelStatus->setText(m_connection.status());
    menuDisconnect->setEnabled(m_connection.disconnectEnabled());
    // While the program itself talks to the server the window only shows the exchange.
    editViewport->setReadOnly(m_connection.isBusy());
    if (m_connection.busyPointer())
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void formtelnet::showReceived(const QString& text, bool trimmed)
{
    if (trimmed) {
        editViewport->setPlainText(m_connection.viewport());
    } else {
        editViewport->moveCursor(QTextCursor::End);
        editViewport->insertPlainText(text);
    }
    editViewport->moveCursor(QTextCursor::End);
}

void formtelnet::closeEvent(QCloseEvent* event)
{
    const MessageOwnerScope owner(this);
    if (m_connection.isConnected() &&
        messageBoxes().ask(ClientConnection::messageTitle, QStringLiteral("Do you wish to terminate this connection?"),
                           MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    m_connection.unload();
}

bool formtelnet::eventFilter(QObject* watched, QEvent* event)
{
    // Typed keys go to the peer (its echo, if any, comes back as received text).
    if (watched == editViewport && event->type() == QEvent::KeyPress) {
        const QByteArray typed = static_cast<QKeyEvent*>(event)->text().toLatin1();
        if (!typed.isEmpty()) {
            m_connection.typeKey(typed.at(0));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
