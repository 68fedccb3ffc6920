#include "server/main_window.h"

#include "platform/app_identity.h"
#include "server/key_filter_gui.h"
#include "server/wap_server.h"
#include "ui/about_window.h"
#include "ui/trace_options_window.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLineEdit* namedBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton* namedButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Puts a text into a box only when it differs, so typing keeps its caret.
void showText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

} // namespace

frmMain::frmMain(WapServer& server, QWidget* parent) : QMainWindow(parent), m_server(server)
{
    setObjectName(QStringLiteral("frmMain"));
    auto* mnuTrace = menuBar()->addAction(QStringLiteral("Trace"));
    mnuTrace->setObjectName(QStringLiteral("mnuTrace"));
    connect(mnuTrace, &QAction::triggered, this, &frmMain::mnuTrace_Click);

    setCentralWidget(new QWidget(this));
    buildSetupFrame();
    buildButtons();
    bindToServer();

    BrowseForFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Please select WAP Server home folder."));
    };
    fnGetFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Select File"), QDir::currentPath(),
                                            QStringLiteral("Jpeg Files (*.jpg);;BMP Files (*.bmp);;BMP Files (*.png)"));
    };
    setMinimumSize(minimumWidth, minimumHeight);
    resize(QSize(minimumWidth, m_topHeight + menuBar()->sizeHint().height() + 160)
               .expandedTo(QSize(std::max(minimumWidth, frameSetup->sizeHint().width() + 16), minimumHeight)));
    showServerState();
    showSetup();
}

void frmMain::buildSetupFrame()
{
    frameSetup = new QGroupBox(QStringLiteral("WAP Server Set-up:"), centralWidget());
    frameSetup->setObjectName(QStringLiteral("frameSetup"));
    editLocalAddress = namedBox("editLocalAddress", frameSetup);
    editLocalPort = namedBox("editLocalPort", frameSetup);
    editMaxClients = namedBox("editMaxClients", frameSetup);
    editPageDirectory = namedBox("editPageDirectory", frameSetup);
    txtimage = namedBox("txtimage", frameSetup);
    Text1 = namedBox("Text1", frameSetup);
    Text1->setEchoMode(QLineEdit::Password);
    Text1->setMaxLength(8);
    Command1 = namedButton("Command1", QStringLiteral("Choose..."), frameSetup);
    Command4 = namedButton("Command4", QStringLiteral("Choose..."), frameSetup);
    Check1 = new QCheckBox(QStringLiteral("Start WAP Server when Zorbel is launched:"), frameSetup);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setLayoutDirection(Qt::RightToLeft);
    Command2 = namedButton("Command2", QStringLiteral("&Launch module..."), frameSetup);
    Command5 = namedButton("Command5", QStringLiteral("&POP3 module..."), frameSetup);

    const QString digits = QStringLiteral("0123456789");
    editLocalAddress->installEventFilter(new KeyFilter(digits + QLatin1Char('.'), true, true, this));
    editLocalPort->installEventFilter(new KeyFilter(digits, true, true, this));
    editMaxClients->installEventFilter(new KeyFilter(digits, true, true, this));
    Text1->installEventFilter(new KeyFilter(digits, false, false, this));
    auto* selectAll = new SelectOnFocus(this);
    editMaxClients->installEventFilter(selectAll);
    editPageDirectory->installEventFilter(selectAll);
    for (QLineEdit* box : {editLocalAddress, editLocalPort, editPageDirectory, Text1})
        box->installEventFilter(this);

    auto* grid = new QGridLayout(frameSetup);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* shown = new QLabel(text, frameSetup);
        shown->setBuddy(buddy);
        return shown;
    };
    auto* firstRow = new QHBoxLayout;
    firstRow->addWidget(editLocalAddress, 3);
    firstRow->addWidget(label(QStringLiteral("Port:"), editLocalPort));
    firstRow->addWidget(editLocalPort, 1);
    firstRow->addWidget(label(QStringLiteral("Max Clients:"), editMaxClients));
    firstRow->addWidget(editMaxClients, 1);
    grid->addWidget(label(QStringLiteral("IP Address of this PC:"), editLocalAddress), 0, 0);
    grid->addLayout(firstRow, 0, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("WAP Page Directory:"), editPageDirectory), 1, 0);
    grid->addWidget(editPageDirectory, 1, 1);
    grid->addWidget(Command1, 1, 2);
    grid->addWidget(label(QStringLiteral("Displayed image:"), txtimage), 2, 0);
    grid->addWidget(txtimage, 2, 1);
    grid->addWidget(Command4, 2, 2);
    grid->addWidget(label(QStringLiteral("PIN code requested when adding new items:"), Text1), 3, 0);
    grid->addWidget(Text1, 3, 1);
    grid->addWidget(Check1, 4, 0, 1, 2, Qt::AlignLeft);
    auto* modules = new QHBoxLayout;
    modules->addStretch();
    modules->addWidget(Command2);
    modules->addWidget(Command5);
    grid->addLayout(modules, 5, 0, 1, 3);
}

void frmMain::buildButtons()
{
    paging_check = new QCheckBox(QStringLiteral("Start paging server when Zorbel is launched:"), centralWidget());
    paging_check->setObjectName(QStringLiteral("paging_check"));
    paging_check->setLayoutDirection(Qt::RightToLeft);
    cmdListen = namedButton("cmdListen", QStringLiteral("Start WAP Server"), centralWidget());
    cmdDisconnect = namedButton("cmdDisconnect", QStringLiteral("Disconnect"), centralWidget());
    cmdClearLog = namedButton("cmdClearLog", QStringLiteral("Clear Window"), centralWidget());
    Command3 = namedButton("Command3", QStringLiteral("&About..."), centralWidget());
    pager = namedButton("pager", QStringLiteral("&Paging server..."), centralWidget());
    labelLog = new QLabel(QStringLiteral("Log window:"), centralWidget());
    txtLogError = new QPlainTextEdit(centralWidget());
    txtLogError->setObjectName(QStringLiteral("txtLogError"));
    txtLogError->setReadOnly(true);
    txtLogError->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLogError->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtLogError->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    labelLog->setBuddy(txtLogError);

    auto* top = new QWidget(centralWidget());
    top->setObjectName(QStringLiteral("topArea"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {cmdListen, cmdDisconnect, cmdClearLog, Command3, pager})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(8, 4, 8, 0);
    layout->addWidget(frameSetup);
    layout->addWidget(paging_check, 0, Qt::AlignLeft);
    layout->addLayout(buttons);
    layout->addWidget(labelLog);
    top->setObjectName(QStringLiteral("setupArea"));
    m_topHeight = top->sizeHint().height();
}

void frmMain::bindToServer()
{
    ServerSetup& setup = m_server.setup();
    connect(editLocalAddress, &QLineEdit::textEdited, &setup, &ServerSetup::setLocalAddress);
    connect(editLocalPort, &QLineEdit::textEdited, &setup, &ServerSetup::setLocalPort);
    connect(editMaxClients, &QLineEdit::textEdited, &setup, &ServerSetup::setMaxClients);
    connect(editPageDirectory, &QLineEdit::textEdited, &setup, &ServerSetup::setPageDirectory);
    connect(txtimage, &QLineEdit::textEdited, &setup, &ServerSetup::setImage);
    connect(Text1, &QLineEdit::textEdited, &setup, &ServerSetup::setPinCode);
    connect(Check1, &QCheckBox::clicked, &setup, &ServerSetup::setAutoStart);
    connect(paging_check, &QCheckBox::clicked, &setup, &ServerSetup::setAutoStartPaging);
    connect(&setup, &ServerSetup::changed, this, &frmMain::showSetup);

    connect(&m_server, &WapServer::controlsChanged, this, &frmMain::showServerState);
    connect(&m_server, &WapServer::maxClientsFocusRequested, editMaxClients, [this] { editMaxClients->setFocus(); });
    connect(&m_server, &WapServer::portFocusRequested, editLocalPort, [this] { editLocalPort->setFocus(); });
    connect(&m_server.log(), &EventLog::textChanged, this, &frmMain::showLog);

    connect(cmdListen, &QPushButton::clicked, &m_server, &WapServer::cmdListen_Click);
    connect(cmdDisconnect, &QPushButton::clicked, &m_server, &WapServer::cmdDisconnect_Click);
    connect(cmdClearLog, &QPushButton::clicked, &m_server.log(), &EventLog::clear);
    connect(Command1, &QPushButton::clicked, this, &frmMain::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &frmMain::Command4_Click);
    connect(Command3, &QPushButton::clicked, this, &frmMain::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (m_openLaunch)
            m_openLaunch();
    });
    connect(Command5, &QPushButton::clicked, this, [this] {
        if (m_openMailboxes)
            m_openMailboxes();
    });
    connect(pager, &QPushButton::clicked, this, [this] {
        if (m_openPaging)
            m_openPaging();
    });
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    ServerSetup& setup = m_server.setup();
    if (watched == editLocalAddress)
        setup.setLocalAddress(editLocalAddress->text());
    else if (watched == editLocalPort)
        setup.setLocalPort(editLocalPort->text());
    else if (watched == Text1)
        setup.setPinCode(Text1->text());
    else if (watched == editPageDirectory)
        setup.finishPageDirectory();
    return false;
}

void frmMain::showSetup()
{
    const ServerSetup& setup = m_server.setup();
    showText(editLocalAddress, setup.localAddress());
    showText(editLocalPort, setup.localPort());
    showText(editMaxClients, setup.maxClients());
    showText(editPageDirectory, setup.pageDirectory());
    showText(txtimage, setup.image());
    showText(Text1, setup.pinCode());
    Check1->setChecked(setup.autoStart());
    paging_check->setChecked(setup.autoStartPaging());
}

void frmMain::showServerState()
{
    const ServerControls state = m_server.controls();
    setWindowTitle(state.caption);
    cmdListen->setText(state.listenCaption);
    cmdListen->setEnabled(state.listenEnabled);
    frameSetup->setEnabled(state.setupEnabled);
    for (QPushButton* button : {Command1, Command2, Command4, Command5})
        button->setEnabled(state.setupEnabled);
    cmdDisconnect->setEnabled(state.disconnectEnabled);
}

void frmMain::showLog()
{
    txtLogError->setPlainText(m_server.log().text());
    txtLogError->moveCursor(QTextCursor::End);
    txtLogError->verticalScrollBar()->setValue(txtLogError->verticalScrollBar()->maximum());
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    const QSize size = event->size().expandedTo(QSize(minimumWidth, minimumHeight));
    if (size != event->size())
        resize(size);
    // The log box follows the window: its width keeps the window's margin, its
    // height takes what the set-up area leaves.
    if (auto* top = centralWidget()->findChild<QWidget*>(QStringLiteral("setupArea")))
        top->setGeometry(0, 0, size.width(), m_topHeight);
    const int logHeight = size.height() - menuBar()->height() - m_topHeight - logBottomMargin;
    txtLogError->setGeometry(8, m_topHeight, size.width() - logWidthMargin, std::max(logHeight, 40));
}

void frmMain::Command1_Click()
{
    const QString folder = BrowseForFolder();
    if (!folder.isEmpty())
        m_server.setup().setPageDirectory(folder.left(260));
}

void frmMain::Command4_Click()
{
    const QString file = fnGetFile().trimmed();
    if (!file.isEmpty())
        m_server.setup().setImage(file);
    m_server.setup().storeImage();
}

void frmMain::Command3_Click()
{
    if (!m_about)
        m_about = new frmabout(this);
    m_about->show();
    m_about->raise();
}

void frmMain::mnuTrace_Click()
{
    if (!m_trace)
        m_trace = new frmTrace(this);
    m_trace->exec();
    if (!m_trace->okFlag())
        return;
    bool tracing = false;
    qint16 level = 0;
    QString file;
    m_trace->TraceParams(tracing, level, file);
    m_server.applyTraceOptions(tracing, level, file);
}
