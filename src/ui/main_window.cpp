#include "ui/main_window.h"

#include "base/app_identity.h"
#include "platform/system/message_boxes.h"
#include "server/wap_server.h"
#include "ui/about_window.h"
#include "ui/box_filters.h"
#include "ui/box_widths.h"
#include "ui/event_log_box.h"
#include "ui/secret_hint.h"
#include "ui/trace_options_window.h"
#include "ui/window_geometry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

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

frmMain::frmMain(WapServer& server, QWidget* parent)
    : QMainWindow(parent), m_server(server), m_statePacer(stateRefreshIntervalMs, [this] { showServerState(); })
{
    setObjectName(QStringLiteral("frmMain"));
    buildMenus();

    setCentralWidget(new QWidget(this));
    buildSetupFrame();
    buildButtons();
    // The log box takes what the set-up area leaves, in every state of the window.
    auto* logRow = new QHBoxLayout;
    logRow->setContentsMargins(8, 0, logWidthMargin - 8, 0);
    logRow->addWidget(txtLogError);
    auto* layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(0, 0, 0, logBottomMargin);
    layout->setSpacing(0);
    layout->addWidget(buildSetupArea());
    layout->addLayout(logRow, 1);
    fitBoxes();
    orderTabs();
    bindToServer();
    new EventLogBox(m_server.log(), txtLogError);

    BrowseForFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Please select WAP Server home folder."));
    };
    fnGetFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Select File"), QDir::currentPath(),
                                            QStringLiteral("Jpeg Files (*.jpg);;BMP Files (*.bmp);;BMP Files (*.png)"));
    };
    setMinimumSize(QSize(minimumWidth, minimumHeight).expandedTo(minimumSizeHint()));
    resize(sizeHint().expandedTo(minimumSize()));
    showServerState();
    showSetup();
}

// File, Trace and Help, as a desktop program has them; Trace opens its window at once.
void frmMain::buildMenus()
{
    auto* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    auto* mnuQuit = mnuFile->addAction(QIcon::fromTheme(QStringLiteral("application-exit")), QStringLiteral("&Quit"));
    mnuQuit->setObjectName(QStringLiteral("mnuQuit"));
    // The desktop's own quit keys; Ctrl+Q where the platform names none.
    const QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    mnuQuit->setShortcuts(quitKeys.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Q)} : quitKeys);
    mnuQuit->setMenuRole(QAction::QuitRole);
    connect(mnuQuit, &QAction::triggered, this, &QWidget::close);

    auto* mnuTrace = menuBar()->addAction(QStringLiteral("&Trace"));
    mnuTrace->setObjectName(QStringLiteral("mnuTrace"));
    connect(mnuTrace, &QAction::triggered, this, &frmMain::mnuTrace_Click);

    auto* mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    auto* mnuAbout = mnuHelp->addAction(QIcon::fromTheme(QStringLiteral("help-about")),
                                        QStringLiteral("&About Quillmoor WAP Server"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    mnuAbout->setMenuRole(QAction::AboutRole);
    connect(mnuAbout, &QAction::triggered, this, &frmMain::Command3_Click);
    auto* mnuAboutQt = mnuHelp->addAction(QStringLiteral("About &Qt"));
    mnuAboutQt->setObjectName(QStringLiteral("mnuAboutQt"));
    mnuAboutQt->setMenuRole(QAction::AboutQtRole);
    connect(mnuAboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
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
    editAllowedPeers = namedBox("editAllowedPeers", frameSetup);
    editAllowedPeers->setPlaceholderText(QStringLiteral("every address, or e.g. 192.168.1.0/24 10.0.0.7"));
    Command1 = namedButton("Command1", QStringLiteral("Choose..."), frameSetup);
    Command4 = namedButton("Command4", QStringLiteral("Choose..."), frameSetup);
    Check1 = new QCheckBox(QStringLiteral("Start WAP Server when Zorbel is launched:"), frameSetup);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setLayoutDirection(Qt::RightToLeft);
    Command2 = namedButton("Command2", QStringLiteral("&Launch module..."), frameSetup);
    Command5 = namedButton("Command5", QStringLiteral("&POP3 module..."), frameSetup);
    filterSetupBoxes();
    layOutSetupFrame();
}

// What each set-up box takes, and the boxes whose focus the window watches.
void frmMain::filterSetupBoxes()
{
    acceptOnly(editLocalAddress, QStringLiteral("[0-9.]"), true);
    acceptOnly(editLocalPort, QStringLiteral("[0-9]"), true);
    acceptOnly(editMaxClients, QStringLiteral("[0-9]"), true);
    acceptOnly(Text1, QStringLiteral("[0-9]"), false);
    acceptOnly(editAllowedPeers, QStringLiteral("[0-9./ ,]"), true);
    auto* selectAll = new SelectOnFocus(this);
    editMaxClients->installEventFilter(selectAll);
    editPageDirectory->installEventFilter(selectAll);
    for (QLineEdit* box : {editLocalAddress, editLocalPort, editPageDirectory, Text1})
        box->installEventFilter(this);
}

void frmMain::layOutSetupFrame()
{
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
    // The longest label has a row of its own, so that it does not widen the labels' column.
    auto* pinRow = new QHBoxLayout;
    pinRow->addWidget(label(QStringLiteral("PIN code requested when adding new items:"), Text1));
    pinRow->addWidget(Text1);
    pinRow->addStretch();
    grid->addLayout(pinRow, 3, 0, 1, 3);
    grid->addWidget(label(QStringLiteral("Allowed peers:"), editAllowedPeers), 4, 0);
    grid->addWidget(editAllowedPeers, 4, 1, 1, 2);
    grid->addWidget(Check1, 5, 0, 1, 2, Qt::AlignLeft);
    auto* modules = new QHBoxLayout;
    modules->addStretch();
    modules->addWidget(Command2);
    modules->addWidget(Command5);
    grid->addLayout(modules, 6, 0, 1, 3);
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
    // Alt+P belongs to the POP3 button; this one answers to Alt+G.
    pager = namedButton("pager", QStringLiteral("Pa&ging server..."), centralWidget());
    labelLog = new QLabel(QStringLiteral("Log window:"), centralWidget());
    txtLogError = new QPlainTextEdit(centralWidget());
    txtLogError->setObjectName(QStringLiteral("txtLogError"));
    txtLogError->setReadOnly(true);
    txtLogError->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLogError->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtLogError->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    labelLog->setBuddy(txtLogError);
}

QWidget* frmMain::buildSetupArea()
{
    auto* top = new QWidget(centralWidget());
    top->setObjectName(QStringLiteral("setupArea"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {cmdListen, cmdDisconnect, cmdClearLog, Command3, pager})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(8, 4, 8, 0);
    layout->addWidget(frameSetup);
    layout->addWidget(paging_check, 0, Qt::AlignLeft);
    layout->addLayout(buttons);
    layout->addWidget(labelLog);
    return top;
}

// The boxes of bounded values show the longest of them whole at any window size;
// a path may be of any length, but the default page directory of a user's
// installed program is shown whole.
void frmMain::fitBoxes()
{
    fitToShow(editPageDirectory, QStringLiteral("/home/username/.local/share/quillmoor_wap/site/"));
    fitToShow(editLocalAddress, QStringLiteral("255.255.255.255"));
    fitToShow(editLocalPort, QStringLiteral("65535"));
    fitToShow(editMaxClients, QStringLiteral("999"));
    fitToShow(editAllowedPeers, QStringLiteral("192.168.100.0/24 10.0.0.7"));
    const QChar mask(Text1->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Text1));
    fitToShow(Text1, QString(Text1->maxLength(), mask));
}

// The keyboard walks the window row by row, as it reads.
void frmMain::orderTabs()
{
    const QList<QWidget*> order = {editLocalAddress, editLocalPort, editMaxClients, editPageDirectory, Command1,
                                   txtimage,         Command4,      Text1,          editAllowedPeers,  Check1,
                                   Command2,         Command5,      paging_check,   cmdListen,         cmdDisconnect,
                                   cmdClearLog,      Command3,      pager,          txtLogError};
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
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
    connect(editAllowedPeers, &QLineEdit::textEdited, &setup, &ServerSetup::setAllowedPeers);
    connect(Check1, &QCheckBox::clicked, &setup, &ServerSetup::setAutoStart);
    connect(paging_check, &QCheckBox::clicked, &setup, &ServerSetup::setAutoStartPaging);
    connect(&setup, &ServerSetup::changed, this, &frmMain::showSetup);

    connect(&m_server, &WapServer::controlsChanged, this, &frmMain::serverStateChanged);
    connect(&m_server.listener(), &Listener::maxClientsFocusRequested, editMaxClients,
            [this] { editMaxClients->setFocus(); });
    connect(&m_server.listener(), &Listener::portFocusRequested, editLocalPort, [this] { editLocalPort->setFocus(); });

    connect(cmdListen, &QPushButton::clicked, this, &frmMain::cmdListen_Click);
    connect(cmdDisconnect, &QPushButton::clicked, this, &frmMain::cmdDisconnect_Click);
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
    showSecretHint(Text1, setup.pinCodeUnreadable(), QString());
    showText(editAllowedPeers, setup.allowedPeers());
    Check1->setChecked(setup.autoStart());
    paging_check->setChecked(setup.autoStartPaging());
}

// What the user can do (start or stop, edit the set-up) is shown at once; the
// client count in the caption and the Disconnect button follow a busy server
// a few times a second, so that its connections are not slowed by redrawing.
void frmMain::serverStateChanged()
{
    const ServerControls state = m_server.controls();
    if (state.listenCaption != cmdListen->text() || state.listenEnabled != cmdListen->isEnabled() ||
        state.setupEnabled != frameSetup->isEnabled())
        showServerState();
    else
        m_statePacer.request();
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

// Closing the main window ends the program: every other window of it closes too.
void frmMain::closeEvent(QCloseEvent* event)
{
    const MessageOwnerScope owner(this);
    if (m_mayQuit && !m_mayQuit()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    storeGeometry();
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->isWindow())
            child->hide();
    }
}

void frmMain::keepGeometryIn(const QString& file)
{
    m_geometryFile = file;
    WindowGeometry::restore(this, file);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (isVisible())
            storeGeometry();
    });
}

void frmMain::showInFront()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void frmMain::storeGeometry()
{
    if (!m_geometryFile.isEmpty())
        WindowGeometry::save(this, m_geometryFile);
}

void frmMain::cmdListen_Click()
{
    const MessageOwnerScope owner(this);
    m_server.listener().toggleListening();
}

void frmMain::cmdDisconnect_Click()
{
    const MessageOwnerScope owner(this);
    m_server.disconnectAllClients();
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
    m_server.listener().applyTraceOptions(tracing, level, file);
}
