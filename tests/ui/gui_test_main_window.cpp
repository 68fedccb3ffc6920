#include "base/settings.h"
#include "platform/net/socket_component.h"
#include "server/wap_server.h"
#include "test_support.h"
#include "ui/about_window.h"
#include "ui/main_window.h"
#include "ui/trace_options_window.h"
#include "whole_text_gui.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void keyFiltersRefuseWhatBoxesDoNotTake_data();
    void keyFiltersRefuseWhatBoxesDoNotTake();
    void pinBoxIsMaskedAndStored();
    void pinCodeOfAnotherKeyShowsAsNotReadable();
    void allowedPeersBoxIsStoredAndShown();
    void pageDirectoryGetsTrailingSlashOnLeaving_data();
    void pageDirectoryGetsTrailingSlashOnLeaving();
    void choosersKeepTextOnCancel();
    void listeningDisablesSetup();
    void resizeKeepsMinimumAndLogMargins();
    void filteredBoxesKeepNavigationAndEditingKeys_data();
    void filteredBoxesKeepNavigationAndEditingKeys();
    void tabOrderFollowsTheRows();
    void accessKeysPressTheirOwnButtons_data();
    void accessKeysPressTheirOwnButtons();
    void layoutFollowsAMaximisedWindow();
    void closingTheMainWindowClosesItsOtherWindows();
    void setUpMessagesBelongToTheMainWindow();
    void boxesShowTheirWholeValuesAtTheSmallestSize_data();
    void boxesShowTheirWholeValuesAtTheSmallestSize();
    void traceCancelRestoresAndOkSendsToListener();
    void aboutShowsVersionLine();
    void menusOfADesktopProgram();
    void menuAccessKeysOpenTheirMenus_data();
    void menuAccessKeysOpenTheirMenus();
    void quitKeyClosesTheMainWindow();
    void helpMenuOpensTheAboutWindows();
    void escapeLeavesTheMainWindowOpen();
};

namespace {

struct Window
{
    explicit Window(TestEnvironment& env)
    {
        QDir().mkpath(env.path("site"));
        env.writeSettings("[Main]\r\nLocal_Port=" + QByteArray::number(freeLocalPort()) +
                          "\r\nWAP_Directory=" + env.path("site/").toUtf8() + "\r\n");
        server.LoadSettings();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    WapServer server;
    frmMain window{server};
};

// Closes the next modal window that opens (a trace window, "About Qt") and
// keeps its title; it looks every few milliseconds while it lives.
class ModalCloser
{
public:
    ModalCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen = modal->windowTitle();
                modal->reject();
                m_timer.stop();
            }
        });
        m_timer.start();
    }
    QString seen;

private:
    QTimer m_timer;
};

QMenu* menuNamed(frmMain& window, const char* name)
{
    return window.menuBar()->findChild<QMenu*>(QLatin1String(name));
}

QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << action->text();
    return texts;
}

} // namespace

void MainWindowTest::keyFiltersRefuseWhatBoxesDoNotTake_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("address takes digits and dots") << "editLocalAddress"
                                                   << "10.0.a0.7"
                                                   << "10.0.0.7";
    QTest::newRow("port takes digits") << "editLocalPort"
                                       << "8a0-8"
                                       << "808";
    QTest::newRow("max clients takes digits") << "editMaxClients"
                                              << "2x0"
                                              << "20";
    QTest::newRow("PIN takes digits") << "Text1"
                                      << "12ab34"
                                      << "1234";
    QTest::newRow("PIN at most 8") << "Text1"
                                   << "1234567890"
                                   << "12345678";
    QTest::newRow("allowed peers take addresses and networks") << "editAllowedPeers"
                                                               << "192.168.1.0/24 x10.0.0.7,127.0.0.2"
                                                               << "192.168.1.0/24 10.0.0.7,127.0.0.2";
}

void MainWindowTest::keyFiltersRefuseWhatBoxesDoNotTake()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    TestEnvironment env;
    Window w(env);
    auto* edit = w.window.findChild<QLineEdit*>(box);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
}

void MainWindowTest::pinBoxIsMaskedAndStored()
{
    TestEnvironment env;
    Window w(env);
    QCOMPARE(w.window.Text1->echoMode(), QLineEdit::Password);
    w.window.Text1->setFocus();
    QTest::keyClicks(w.window.Text1, "4711");
    QCOMPARE(w.server.setup().pinCode(), QString("4711"));
    QCOMPARE(ReadSetting("Main", "PIN_Code"), QString("4711"));
    QVERIFY(!env.settingsText().contains("4711"));
}

// The PIN code that another PC's key protected: the box is empty and its hint
// says why, leaving the box keeps the stored text, and typing replaces it.
void MainWindowTest::pinCodeOfAnotherKeyShowsAsNotReadable()
{
    TestEnvironment env;
    QDir().mkpath(env.path("site"));
    const QByteArray foreign = "PIN_Code=" + env.sealedElsewhere("4711").toUtf8();
    env.writeSettings("[Main]\r\nLocal_Port=" + QByteArray::number(freeLocalPort()) +
                      "\r\nWAP_Directory=" + env.path("site/").toUtf8() + "\r\n" + foreign + "\r\n");
    WapServer server;
    frmMain window{server};
    server.LoadSettings();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.Text1->text(), QString());
    QCOMPARE(window.Text1->placeholderText(), QString("not readable with this PC's key"));
    window.Text1->setFocus();
    window.editLocalPort->setFocus();
    QCOMPARE(QApplication::focusWidget(), window.editLocalPort);
    QVERIFY(env.settingsText().contains(foreign));
    QCOMPARE(env.boxes.texts().size(), 1);
    QVERIFY(env.boxes.texts().first().startsWith("PIN_Code cannot be read with this PC's key "));

    window.Text1->setFocus();
    QTest::keyClicks(window.Text1, "12");
    QCOMPARE(ReadSetting("Main", "PIN_Code"), QString("12"));
    QCOMPARE(window.Text1->placeholderText(), QString());
}

// The box shows the list the settings hold and stores what is typed at once;
// the server takes it when listening starts.
void MainWindowTest::allowedPeersBoxIsStoredAndShown()
{
    TestEnvironment env;
    Window w(env);
    QCOMPARE(w.window.editAllowedPeers->text(), QString());
    w.window.editAllowedPeers->setFocus();
    QTest::keyClicks(w.window.editAllowedPeers, "192.168.1.0/24 10.0.0.7");
    QCOMPARE(w.server.setup().allowedPeers(), QString("192.168.1.0/24 10.0.0.7"));
    QCOMPARE(ReadSetting("Main", "Allowed_Peers"), QString("192.168.1.0/24 10.0.0.7"));
    w.server.setup().setAllowedPeers("127.0.0.2");
    QCOMPARE(w.window.editAllowedPeers->text(), QString("127.0.0.2"));
}

void MainWindowTest::pageDirectoryGetsTrailingSlashOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("without slash") << "/srv/wap"
                                   << "/srv/wap/";
    QTest::newRow("with slash") << "/srv/wap/"
                                << "/srv/wap/";
    QTest::newRow("empty") << ""
                           << "/";
}

void MainWindowTest::pageDirectoryGetsTrailingSlashOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TestEnvironment env;
    Window w(env);
    QLineEdit* box = w.window.editPageDirectory;
    box->setFocus();
    QTRY_VERIFY(box->hasSelectedText());
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, typed);
    w.window.editLocalPort->setFocus();
    QTRY_COMPARE(box->text(), stored);
    QCOMPARE(ReadSetting("Main", "WAP_Directory"), stored);
}

void MainWindowTest::choosersKeepTextOnCancel()
{
    TestEnvironment env;
    Window w(env);
    const QString directory = w.window.editPageDirectory->text();
    w.window.BrowseForFolder = [] { return QString(); };
    w.window.fnGetFile = [] { return QString(); };
    w.window.txtimage->setText("/typed/picture.jpg");
    QTest::keyClicks(w.window.txtimage, "x");
    w.window.Command1->click();
    w.window.Command4->click();
    QCOMPARE(w.window.editPageDirectory->text(), directory);
    QCOMPARE(ReadSetting("Main", "image"), QString("/typed/picture.jpgx"));

    w.window.fnGetFile = [] { return QString("  /home/me/logo.png "); };
    w.window.BrowseForFolder = [] { return QString("/srv/wap"); };
    w.window.Command4->click();
    w.window.Command1->click();
    QCOMPARE(ReadSetting("Main", "image"), QString("/home/me/logo.png"));
    QCOMPARE(ReadSetting("Main", "WAP_Directory"), QString("/srv/wap"));
}

void MainWindowTest::listeningDisablesSetup()
{
    TestEnvironment env;
    Window w(env);
    QCOMPARE(w.window.windowTitle(), QString("Quillmoor Wap Server 1.7 [Pause] [0 Clients]"));
    w.window.cmdListen->click();
    QCOMPARE(w.window.cmdListen->text(), QString("Stop WAP Server"));
    QVERIFY(!w.window.frameSetup->isEnabled());
    for (QPushButton* button : {w.window.Command1, w.window.Command2, w.window.Command4, w.window.Command5})
        QVERIFY(!button->isEnabled());
    QVERIFY(w.window.paging_check->isEnabled());
    QVERIFY(!w.window.cmdDisconnect->isEnabled());
    QCOMPARE(w.window.windowTitle(), QString("Quillmoor Wap Server 1.7 [0 Clients]"));
}

void MainWindowTest::resizeKeepsMinimumAndLogMargins()
{
    TestEnvironment env;
    Window w(env);
    w.window.resize(1200, 800);
    QTRY_COMPARE(w.window.txtLogError->width(), 1200 - frmMain::logWidthMargin);
    const QPoint logBottom = w.window.txtLogError->mapTo(&w.window, QPoint(0, w.window.txtLogError->height()));
    QCOMPARE(logBottom.y(), 800 - frmMain::logBottomMargin);
    // The smallest size is the window's own, grown where the desktop's font needs more room.
    const QSize smallest = QSize(frmMain::minimumWidth, frmMain::minimumHeight).expandedTo(w.window.minimumSizeHint());
    w.window.resize(300, 200);
    QTRY_COMPARE(w.window.size(), smallest);
    QCOMPARE(w.window.minimumSize(), smallest);
}

namespace {

// A box of the main window that takes only some characters, and where the
// keyboard goes from it.
struct FilteredBox
{
    const char* name;
    void (ServerSetup::*set)(const QString&);
    QString start;
    const char* next;
    const char* previous;
    QString goodPaste;
    // What undo leaves after typing: a password box undoes by clearing, as every Qt password box does.
    bool undoClears;
};

const FilteredBox filteredBoxes[] = {
    {"editLocalAddress", &ServerSetup::setLocalAddress, "10.0.0.7", "editLocalPort", "txtLogError", ".1", false},
    {"editLocalPort", &ServerSetup::setLocalPort, "81", "editMaxClients", "editLocalAddress", "80", false},
    {"editMaxClients", &ServerSetup::setMaxClients, "10", "editPageDirectory", "editLocalPort", "5", false},
    {"Text1", &ServerSetup::setPinCode, "1234", "editAllowedPeers", "Command4", "56", true},
    {"editAllowedPeers", &ServerSetup::setAllowedPeers, "10.0.0.7", "Check1", "Text1", " 10.1.0.0/16", false},
};

const char* const editingActions[] = {"Tab",
                                      "Backtab",
                                      "Delete",
                                      "arrows, Home and End",
                                      "undo",
                                      "paste of good text",
                                      "paste of bad text",
                                      "refused key over a selection"};

// The focus widget's name, or "none".
QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none");
}

} // namespace

void MainWindowTest::filteredBoxesKeepNavigationAndEditingKeys_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("action");
    for (int box = 0; box < int(std::size(filteredBoxes)); ++box) {
        for (const char* action : editingActions)
            QTest::addRow("%s %s", filteredBoxes[box].name, action) << box << QString(action);
    }
}

void MainWindowTest::filteredBoxesKeepNavigationAndEditingKeys()
{
    QFETCH(int, box);
    QFETCH(QString, action);
    const FilteredBox& filtered = filteredBoxes[box];
    TestEnvironment env;
    Window w(env);
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    auto* edit = w.window.findChild<QLineEdit*>(filtered.name);
    (w.server.setup().*filtered.set)(filtered.start);
    edit->setFocus();
    edit->deselect();
    edit->setCursorPosition(0);
    QSignalSpy refused(edit, &QLineEdit::inputRejected);
    QString expected = filtered.start;

    if (action == "Tab") {
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(focusName(), QString(filtered.next));
    } else if (action == "Backtab") {
        QTest::keyClick(edit, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(), QString(filtered.previous));
    } else if (action == "Delete") {
        QTest::keyClick(edit, Qt::Key_Delete);
        expected = filtered.start.mid(1);
    } else if (action == "arrows, Home and End") {
        QTest::keyClick(edit, Qt::Key_Right);
        QTest::keyClick(edit, Qt::Key_Right);
        QTest::keyClick(edit, Qt::Key_Left);
        QCOMPARE(edit->cursorPosition(), 1);
        QTest::keyClick(edit, Qt::Key_End);
        QCOMPARE(edit->cursorPosition(), filtered.start.size());
        QTest::keyClick(edit, Qt::Key_Home);
        QCOMPARE(edit->cursorPosition(), 0);
    } else if (action == "undo") {
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, "7");
        QCOMPARE(edit->text(), filtered.start + "7");
        QTest::keySequence(edit, QKeySequence::Undo);
        if (filtered.undoClears)
            expected.clear();
    } else if (action == "paste of good text") {
        QApplication::clipboard()->setText(filtered.goodPaste);
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keySequence(edit, QKeySequence::Paste);
        expected = filtered.start + filtered.goodPaste;
    } else if (action == "paste of bad text") {
        QApplication::clipboard()->setText("4a2");
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keySequence(edit, QKeySequence::Paste);
        QCOMPARE(refused.count(), 1);
    } else {
        QTest::keySequence(edit, QKeySequence::SelectAll);
        QTest::keyClicks(edit, "x");
        QCOMPARE(edit->selectedText(), filtered.start);
        QCOMPARE(refused.count(), 1);
    }
    QCOMPARE(edit->text(), expected);
    if (!action.startsWith("paste of bad") && !action.startsWith("refused"))
        QCOMPARE(refused.count(), 0);
}

void MainWindowTest::tabOrderFollowsTheRows()
{
    TestEnvironment env;
    Window w(env);
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.window.editLocalAddress->setFocus();
    QStringList visited{focusName()};
    for (int i = 0; i < 17; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName();
    }
    // Disconnect is skipped while no client is connected.
    QCOMPARE(visited,
             QStringList({"editLocalAddress", "editLocalPort", "editMaxClients", "editPageDirectory", "Command1",
                          "txtimage", "Command4", "Text1", "editAllowedPeers", "Check1", "Command2", "Command5",
                          "paging_check", "cmdListen", "cmdClearLog", "Command3", "pager", "txtLogError"}));
}

void MainWindowTest::accessKeysPressTheirOwnButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::newRow("Alt+L") << int(Qt::Key_L) << "Command2";
    QTest::newRow("Alt+P") << int(Qt::Key_P) << "Command5";
    QTest::newRow("Alt+A") << int(Qt::Key_A) << "Command3";
    QTest::newRow("Alt+G") << int(Qt::Key_G) << "pager";
}

void MainWindowTest::accessKeysPressTheirOwnButtons()
{
    QFETCH(int, key);
    QFETCH(QString, button);
    TestEnvironment env;
    Window w(env);
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QStringList pressed;
    for (QPushButton* each : w.window.findChildren<QPushButton*>()) {
        connect(each, &QPushButton::clicked, &w.window, [&pressed, each] { pressed << each->objectName(); });
    }
    w.window.cmdClearLog->setFocus();
    QTest::keyClick(&w.window, Qt::Key(key), Qt::AltModifier);
    // A button pressed by its access key shows itself pressed a moment before it clicks.
    QTRY_COMPARE(pressed, QStringList{button});
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != &w.window)
            window->hide();
    }
}

void MainWindowTest::layoutFollowsAMaximisedWindow()
{
    TestEnvironment env;
    Window w(env);
    w.window.resize(w.window.minimumSize());
    const QSize normal = w.window.size();
    w.window.showMaximized();
    QTRY_VERIFY(w.window.isMaximized());
    QTRY_VERIFY(w.window.height() > normal.height());
    QTRY_COMPARE(w.window.txtLogError->width(), w.window.width() - frmMain::logWidthMargin);
    const QPoint logBottom = w.window.txtLogError->mapTo(&w.window, QPoint(0, w.window.txtLogError->height()));
    QCOMPARE(logBottom.y(), w.window.height() - frmMain::logBottomMargin);
    QCOMPARE(w.window.frameSetup->width(), w.window.width() - 16);
}

void MainWindowTest::closingTheMainWindowClosesItsOtherWindows()
{
    TestEnvironment env;
    Window w(env);
    w.window.Command3->click();
    auto* other = new QWidget(&w.window, Qt::Window);
    other->show();
    auto* about = w.window.findChild<frmabout*>();
    QVERIFY(about && about->isVisible());
    // The program ends when its last window closes, which only counts while it runs its event loop.
    QSignalSpy lastClosed(qApp, &QApplication::lastWindowClosed);
    QTimer::singleShot(0, &w.window, [&w] { w.window.close(); });
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, qApp, [] { QApplication::exit(1); });
    bound.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!about->isVisible());
    QVERIFY(!other->isVisible());
    QCOMPARE(lastClosed.count(), 1);
}

void MainWindowTest::setUpMessagesBelongToTheMainWindow()
{
    TestEnvironment env;
    Window w(env);
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.window.editMaxClients->setText("1000");
    w.server.setup().setMaxClients("1000");
    w.window.cmdListen->setFocus();
    w.window.cmdListen->click();
    QCOMPARE(env.boxes.texts(), QStringList{"The specified maximum number of clients is invalid"});
    QCOMPARE(env.boxes.shown.front().owner, &w.window);
    QCOMPARE(focusName(), QString("editMaxClients"));
}

void MainWindowTest::traceCancelRestoresAndOkSendsToListener()
{
    TestEnvironment env;
    Window w(env);
    frmTrace trace;
    trace.show();
    QApplication::setActiveWindow(&trace);
    QTRY_VERIFY(trace.isActiveWindow());
    trace.OptLevel[4]->setChecked(true);
    trace.txtTraceFile->setText("/tmp/changed.log");
    trace.findChild<QPushButton*>("cmdCancel")->click();
    QVERIFY(!trace.okFlag());
    QVERIFY(trace.OptLevel[0]->isChecked());
    QCOMPARE(trace.txtTraceFile->text(), QString());

    trace.show();
    QApplication::setActiveWindow(&trace);
    QTRY_VERIFY(trace.isActiveWindow());
    trace.OptLevel[4]->setChecked(true);
    trace.txtTraceFile->setText(env.path("trace.log"));
    trace.findChild<QPushButton*>("cmdOK")->click();
    QVERIFY(trace.okFlag());
    bool tracing = true;
    qint16 level = 0;
    QString file;
    trace.TraceParams(tracing, level, file);
    QVERIFY(!tracing);
    QCOMPARE(level, qint16(4));
    w.server.listener().applyTraceOptions(tracing, level, file);
    QCOMPARE(w.server.connections().socket(0).trace().level(), 4);
    QCOMPARE(w.server.connections().socket(0).trace().file(), env.path("trace.log"));
    QVERIFY(!w.server.connections().socket(0).trace().enabled());
}

void MainWindowTest::aboutShowsVersionLine()
{
    frmabout about;
    about.show();
    QCOMPARE(about.windowTitle(), QString("About Quillmoor WAP Server"));
    QCOMPARE(about.labelmain->text(), QString("QUILLMOOR WAP SERVER version 1.7.1"));
}

void MainWindowTest::menusOfADesktopProgram()
{
    TestEnvironment env;
    Window w(env);
    QCOMPARE(actionTexts(w.window.menuBar()->actions()), QStringList({"&File", "&Trace", "&Help"}));
    QMenu* file = menuNamed(w.window, "mnuFile");
    QVERIFY(file);
    QCOMPARE(actionTexts(file->actions()), QStringList{"&Quit"});
    QVERIFY(file->actions().front()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
    QMenu* help = menuNamed(w.window, "mnuHelp");
    QVERIFY(help);
    QCOMPARE(actionTexts(help->actions()), QStringList({"&About Quillmoor WAP Server", "About &Qt"}));
}

void MainWindowTest::menuAccessKeysOpenTheirMenus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Alt+F") << int(Qt::Key_F) << "mnuFile";
    QTest::newRow("Alt+H") << int(Qt::Key_H) << "mnuHelp";
}

void MainWindowTest::menuAccessKeysOpenTheirMenus()
{
    QFETCH(int, key);
    QFETCH(QString, menu);
    TestEnvironment env;
    Window w(env);
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.window.editLocalPort->setFocus();
    QTest::keyClick(&w.window, Qt::Key(key), Qt::AltModifier);
    QMenu* opened = menuNamed(w.window, qPrintable(menu));
    QTRY_VERIFY(opened->isVisible());
    QTest::keyClick(opened, Qt::Key_Escape);
    QTRY_VERIFY(!opened->isVisible());
}

// Ctrl+Q and File > Quit close the main window, which ends the program; Alt+T opens the trace window.
void MainWindowTest::quitKeyClosesTheMainWindow()
{
    TestEnvironment env;
    Window w(env);
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    {
        ModalCloser closer;
        QTest::keyClick(&w.window, Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(closer.seen, QString("Tracing Options"));
    }
    QVERIFY(w.window.isVisible());
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.window.editLocalPort->setFocus();
    QTest::keyClick(w.window.editLocalPort, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!w.window.isVisible());

    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    menuNamed(w.window, "mnuFile")->actions().front()->trigger();
    QVERIFY(!w.window.isVisible());
}

void MainWindowTest::helpMenuOpensTheAboutWindows()
{
    TestEnvironment env;
    Window w(env);
    QMenu* help = menuNamed(w.window, "mnuHelp");
    help->actions().at(0)->trigger();
    auto* about = w.window.findChild<frmabout*>();
    QVERIFY(about && about->isVisible());
    QCOMPARE(about->labelmain->text(), frmabout::versionLine());
    about->close();

    ModalCloser closer;
    help->actions().at(1)->trigger();
    QCOMPARE(closer.seen, QString("About Qt"));
}

// The main window is the program: Escape in it closes nothing.
void MainWindowTest::escapeLeavesTheMainWindowOpen()
{
    TestEnvironment env;
    Window w(env);
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.window.editLocalPort->setFocus();
    QTest::keyClick(w.window.editLocalPort, Qt::Key_Escape);
    QApplication::processEvents();
    QVERIFY(w.window.isVisible());
}

void MainWindowTest::boxesShowTheirWholeValuesAtTheSmallestSize_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::newRow("the longest address") << "editLocalAddress"
                                         << "255.255.255.255";
    QTest::newRow("a port of five digits") << "editLocalPort"
                                           << "18577";
    QTest::newRow("the highest port") << "editLocalPort"
                                      << "65535";
    QTest::newRow("the most clients") << "editMaxClients"
                                      << "999";
    QTest::newRow("a PIN of eight digits") << "Text1"
                                           << "12345678";
    QTest::newRow("a network and an address") << "editAllowedPeers"
                                              << "192.168.100.0/24 10.0.0.7";
    QTest::newRow("an installed page directory") << "editPageDirectory"
                                                 << "/home/me/.local/share/quillmoor_wap/site/";
}

void MainWindowTest::boxesShowTheirWholeValuesAtTheSmallestSize()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    TestEnvironment env;
    Window w(env);
    w.window.resize(w.window.minimumSize());
    QTRY_COMPARE(w.window.size(), w.window.minimumSize());
    auto* edit = w.window.findChild<QLineEdit*>(box);
    edit->setText(value);
    QVERIFY2(showsWholeText(edit), qPrintable(edit->displayText()));
}

QTEST_MAIN(MainWindowTest)
#include "gui_test_main_window.moc"
