#include "platform/socket_component.h"
#include "server/main_window.h"
#include "server/settings.h"
#include "server/wap_server.h"
#include "test_support.h"
#include "ui/about_window.h"
#include "ui/trace_options_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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
    void pageDirectoryGetsTrailingSlashOnLeaving_data();
    void pageDirectoryGetsTrailingSlashOnLeaving();
    void choosersKeepTextOnCancel();
    void listeningDisablesSetup();
    void resizeKeepsMinimumAndLogMargins();
    void traceCancelRestoresAndOkSendsToListener();
    void aboutShowsVersionLine();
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
    w.window.resize(900, 600);
    QTRY_COMPARE(w.window.txtLogError->width(), 900 - frmMain::logWidthMargin);
    const QPoint logBottom = w.window.txtLogError->mapTo(&w.window, QPoint(0, w.window.txtLogError->height()));
    QCOMPARE(logBottom.y(), 600 - frmMain::logBottomMargin);
    w.window.resize(300, 200);
    QTRY_COMPARE(w.window.width(), frmMain::minimumWidth);
    QCOMPARE(w.window.height(), frmMain::minimumHeight);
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
    w.server.applyTraceOptions(tracing, level, file);
    QCOMPARE(w.server.socket(0).trace().level(), 4);
    QCOMPARE(w.server.socket(0).trace().file(), env.path("trace.log"));
    QVERIFY(!w.server.socket(0).trace().enabled());
}

void MainWindowTest::aboutShowsVersionLine()
{
    frmabout about;
    about.show();
    QCOMPARE(about.windowTitle(), QString("About Quillmoor WAP Server"));
    QCOMPARE(about.labelmain->text(), QString("QUILLMOOR WAP SERVER version 1.7.1"));
}

QTEST_MAIN(MainWindowTest)
#include "gui_test_main_window.moc"
