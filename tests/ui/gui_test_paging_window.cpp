#include "base/settings.h"
#include "paging/paging_server.h"
#include "paging_fakes.h"
#include "test_support.h"
#include "ui/paging_window.h"
#include "whole_text_gui.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class PagingWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void firstLoadOnAnEmptyPagerSection();
    void storedTimeIsListedFirstAndInItsPlace();
    void editsAreWrittenAtOnce();
    void smtpLoginIsStoredAndThePasswordMasked();
    void smtpPasswordOfAnotherKeyShowsAsNotReadable();
    void invalidTimeIsRefusedAndKeepsTheFocus();
    void untouchedTimeLetsTheKeyboardPass_data();
    void untouchedTimeLetsTheKeyboardPass();
    void intervalBoxTakesDigitsAndShowsTheIntervalInUse_data();
    void intervalBoxTakesDigitsAndShowsTheIntervalInUse();
    void escapeClosesTheWindow();
    void openingTheTimeListIsNotLeavingTheBox();
    void intervalBoxShowsBlankWhole();
    void startDisablesTheSetUpAndStopEnablesIt();
    void checkNowRunsOneCheck();
    void windowKeepsItsSize();
    void automaticStartRunsMinimised();
    void quitUnloadsAndCloseWhileRunningHides();
};

namespace {

struct Fixture
{
    explicit Fixture(const QByteArray& settings = QByteArray())
    {
        if (!settings.isEmpty())
            env.writeSettings(settings);
        window = new Form2(server);
        window->show();
    }
    ~Fixture() { delete window.data(); }

    TestEnvironment env;
    FakeAgenda agenda;
    RecordingMail mail;
    FakeScreenSaver saver;
    PagingServer server{agenda, mail, saver};
    QPointer<Form2> window;
};

} // namespace

void PagingWindowTest::firstLoadOnAnEmptyPagerSection()
{
    Fixture f;
    Form2& w = *f.window;
    QCOMPARE(w.windowTitle(), QString("Paging server"));
    for (QLineEdit* box : {w.txtsmtpserver, w.txtfrom, w.txtto, w.txtsubject})
        QCOMPARE(box->text(), QString("blank"));
    QCOMPARE(w.list1->currentText(), QString("blank"));
    QCOMPARE(w.Combo1->currentIndex(), 0);
    QCOMPARE(w.Combo1->currentText(), QString("blank"));
    QCOMPARE(w.Combo1->count(), 1441);
    QVERIFY(!w.Check1->isChecked());
    QVERIFY(w.Check2->isChecked());
    QVERIFY(w.Check3->isChecked());
    QVERIFY(w.Check4->isChecked());
    QVERIFY(w.mail_format[1]->isChecked());
    QCOMPARE(w.Labelstat->text(), QString("Stopped"));
    QCOMPARE(w.Command2->text(), QString("&Start Timer"));
    for (const char* key : {"From", "To", "Subject", "SMTP_Server", "Check_Interval"})
        QCOMPARE(ReadSetting("Pager", key), QString("blank"));
    for (const char* key : {"Send_Task", "Send_Schedule", "Week_Ends"})
        QCOMPARE(ReadSetting("Pager", key), QString("1"));
    const QByteArray stored = f.env.settingsText();
    for (const char* key : {"Screen_Saver_Only", "Daily_Mail_Time", "Email_Format"})
        QVERIFY(!stored.contains(key));
}

void PagingWindowTest::storedTimeIsListedFirstAndInItsPlace()
{
    Fixture f("[Pager]\r\nDaily_Mail_Time=08:00\r\nCheck_Interval=15\r\nEmail_Format=0\r\n");
    QCOMPARE(f.window->Combo1->itemText(0), QString("08:00"));
    QCOMPARE(f.window->Combo1->itemText(1 + 8 * 60), QString("08:00"));
    QCOMPARE(f.window->Combo1->currentIndex(), 0);
    QCOMPARE(f.window->list1->currentText(), QString("15"));
    QVERIFY(f.window->mail_format[0]->isChecked());
}

void PagingWindowTest::editsAreWrittenAtOnce()
{
    Fixture f("[Pager]\r\nTo=\r\n");
    Form2& w = *f.window;
    w.txtto->setFocus();
    QTest::keyClick(w.txtto, Qt::Key_P);
    QCOMPARE(ReadSetting("Pager", "To"), QString("p"));
    QTest::keyClick(w.txtto, Qt::Key_G);
    QCOMPARE(ReadSetting("Pager", "To"), QString("pg"));

    w.mail_format[0]->click();
    QCOMPARE(ReadSetting("Pager", "Email_Format"), QString("0"));
    QCOMPARE(f.server.settings().emailFormat(), PagingSettings::MailFormat::Compact);
    w.mail_format[1]->click();
    QCOMPARE(ReadSetting("Pager", "Email_Format"), QString("1"));

    w.Check1->click();
    QCOMPARE(ReadSetting("Pager", "Screen_Saver_Only"), QString("1"));
    QVERIFY(f.server.settings().screenSaverOnly());
    w.Check4->click();
    QCOMPARE(ReadSetting("Pager", "Week_Ends"), QString("0"));

    w.list1->setFocus();
    w.list1->lineEdit()->selectAll();
    QTest::keyClicks(w.list1->lineEdit(), "30");
    QCOMPARE(ReadSetting("Pager", "Check_Interval"), QString("30"));
}

void PagingWindowTest::smtpLoginIsStoredAndThePasswordMasked()
{
    Fixture f("[Pager]\r\nSMTP_Server=mail.example.org:587\r\n");
    Form2& w = *f.window;
    QCOMPARE(w.txtsmtpuser->text(), QString("blank"));
    QCOMPARE(w.txtsmtppass->text(), QString());
    QCOMPARE(w.txtsmtppass->echoMode(), QLineEdit::Password);
    w.txtsmtpuser->selectAll();
    QTest::keyClicks(w.txtsmtpuser, "pager");
    QTest::keyClicks(w.txtsmtppass, "pw-7531");
    QCOMPARE(ReadSetting("Pager", "SMTP_User"), QString("pager"));
    QCOMPARE(ReadSetting("Pager", "SMTP_Pass"), QString("pw-7531"));
    QVERIFY(!f.env.settingsText().contains("pw-7531"));
    QVERIFY(f.server.settings().hasSmtpUser());
    // Emptied, the password box stores "blank" and shows empty once more.
    w.txtsmtppass->selectAll();
    QTest::keyClick(w.txtsmtppass, Qt::Key_Backspace);
    QCOMPARE(ReadSetting("Pager", "SMTP_Pass"), QString("blank"));
    QCOMPARE(w.txtsmtppass->text(), QString());
    QVERIFY(w.Frame1->isAncestorOf(w.txtsmtpuser) && w.Frame1->isAncestorOf(w.txtsmtppass));
}

// A password that another PC's key sealed: the box is empty, its hint says
// why, and leaving the box keeps the stored text.
void PagingWindowTest::smtpPasswordOfAnotherKeyShowsAsNotReadable()
{
    TestEnvironment sealing;
    const QByteArray foreign = "SMTP_Pass=" + sealing.sealedElsewhere("pw-7531").toUtf8();
    Fixture f("[Pager]\r\nSMTP_Server=mail.example.org:587\r\n" + foreign + "\r\n");
    Form2& w = *f.window;
    QCOMPARE(w.txtsmtppass->text(), QString());
    QCOMPARE(w.txtsmtppass->placeholderText(), QString("not readable with this PC's key"));
    w.txtsmtppass->setFocus();
    w.txtsmtpuser->setFocus();
    QVERIFY(f.env.settingsText().contains(foreign));
    QTest::keyClicks(w.txtsmtppass, "new");
    QCOMPARE(ReadSetting("Pager", "SMTP_Pass"), QString("new"));
    QCOMPARE(w.txtsmtppass->placeholderText(), QString());
}

void PagingWindowTest::invalidTimeIsRefusedAndKeepsTheFocus()
{
    Fixture f("[Pager]\r\nDaily_Mail_Time=25:99\r\n");
    Form2& w = *f.window;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Combo1->setFocus();
    QTRY_VERIFY(w.Combo1->hasFocus());
    // A time chosen from the list is stored at once.
    QTest::keyClick(w.Combo1, Qt::Key_Down);
    QCOMPARE(w.Combo1->currentText(), QString("00:00"));
    QCOMPARE(ReadSetting("Pager", "Daily_Mail_Time"), QString("00:00"));
    QVERIFY(f.env.boxes.shown.empty());

    // The stored text chosen again is checked, refused and keeps the focus, also on leaving.
    QTest::keyClick(w.Combo1, Qt::Key_Up);
    QCOMPARE(w.Combo1->currentText(), QString("25:99"));
    QCOMPARE(f.env.boxes.texts(), QStringList{"Invalid time format."});
    QCOMPARE(f.env.boxes.shown.front().owner, &w);
    QTest::mouseClick(w.txtfrom, Qt::LeftButton);
    QCOMPARE(f.env.boxes.texts(), QStringList({"Invalid time format.", "Invalid time format."}));
    QTRY_VERIFY(w.Combo1->hasFocus());
    QCOMPARE(ReadSetting("Pager", "Daily_Mail_Time"), QString("00:00"));
}

void PagingWindowTest::untouchedTimeLetsTheKeyboardPass_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("stored");
    QTest::newRow("fresh window") << QByteArray() << "blank";
    QTest::newRow("invalid stored time") << QByteArray("[Pager]\r\nDaily_Mail_Time=25:99\r\n") << "25:99";
    QTest::newRow("valid stored time") << QByteArray("[Pager]\r\nDaily_Mail_Time=07:30\r\n") << "07:30";
}

// Tab walks from the time box to the buttons without a word, and back.
void PagingWindowTest::untouchedTimeLetsTheKeyboardPass()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, stored);
    Fixture f(settings);
    Form2& w = *f.window;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Combo1->setFocus();
    QTRY_VERIFY(w.Combo1->hasFocus());
    for (int presses = 0; presses < 20 && QApplication::focusWidget() != w.Command2; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    QCOMPARE(QApplication::focusWidget(), w.Command2);
    for (int presses = 0; presses < 20 && QApplication::focusWidget() != w.Check3; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QApplication::processEvents();
    }
    QCOMPARE(QApplication::focusWidget(), w.Check3);
    QVERIFY(f.env.boxes.shown.empty());
    QCOMPARE(w.Combo1->currentText(), stored);
    QCOMPARE(ReadSetting("Pager", "Daily_Mail_Time"), stored);
}

void PagingWindowTest::openingTheTimeListIsNotLeavingTheBox()
{
    Fixture f;
    Form2& w = *f.window;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.Combo1->currentText(), QString("blank"));
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(w.Combo1, Qt::LeftButton);
        QTRY_VERIFY(w.Combo1->view()->isVisible());
        w.Combo1->hidePopup();
        QTRY_VERIFY(!w.Combo1->view()->isVisible());
    }
    QVERIFY(f.env.boxes.shown.empty());

    // A time chosen from the open list is stored, without a word.
    QTest::mouseClick(w.Combo1, Qt::LeftButton);
    QTRY_VERIFY(w.Combo1->view()->isVisible());
    w.Combo1->view()->setCurrentIndex(w.Combo1->model()->index(1 + 8 * 60, 0));
    QTest::keyClick(w.Combo1->view(), Qt::Key_Return);
    QCOMPARE(ReadSetting("Pager", "Daily_Mail_Time"), QString("08:00"));
    QVERIFY(f.env.boxes.shown.empty());
}

void PagingWindowTest::intervalBoxShowsBlankWhole()
{
    Fixture f;
    QCOMPARE(f.window->list1->currentText(), QString("blank"));
    QVERIFY(showsWholeText(f.window->list1->lineEdit()));
    for (QLineEdit* box : {f.window->txtsmtpserver, f.window->txtfrom, f.window->txtto, f.window->txtsubject})
        QVERIFY(showsWholeText(box));
}

void PagingWindowTest::intervalBoxTakesDigitsAndShowsTheIntervalInUse_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    const QByteArray fifteen = "[Pager]\r\nCheck_Interval=15\r\n";
    QTest::newRow("a word over blank") << QByteArray() << "zehn" << QString() << "10";
    QTest::newRow("a word over a number") << fifteen << "zehn" << QString() << "15";
    QTest::newRow("digits among letters") << fifteen << "4x5" << QString() << "45";
    QTest::newRow("a number over blank") << QByteArray() << "30" << QString() << "30";
    QTest::newRow("zero") << fifteen << "0" << QString() << "10";
    QTest::newRow("an emptied box") << fifteen << QString() << QString() << "10";
    QTest::newRow("a pasted word") << fifteen << QString() << "zehn"
                                   << "15";
    QTest::newRow("pasted digits") << fifteen << QString() << "45"
                                   << "45";
    QTest::newRow("a word of an older file")
        << QByteArray("[Pager]\r\nCheck_Interval=zehn\r\n") << "zehn" << QString() << "10";
}

// Whatever the user types or pastes, the box takes its digits only; left,
// it shows the interval the timer then uses, which is also stored.
void PagingWindowTest::intervalBoxTakesDigitsAndShowsTheIntervalInUse()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    Fixture f(settings);
    Form2& w = *f.window;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.list1->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(w.list1->hasFocus());
    // Taking the focus selects the whole text, so typing replaces it.
    QTRY_COMPARE(w.list1->lineEdit()->selectedText(), w.list1->currentText());
    if (typed.isEmpty() && pasted.isEmpty())
        QTest::keyClick(w.list1->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(w.list1->lineEdit(), typed);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(w.list1->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    }
    for (const QChar c : w.list1->currentText())
        QVERIFY2(c.isDigit() || w.list1->currentText() == "blank", qPrintable(w.list1->currentText()));
    QTest::keyClick(w.list1, Qt::Key_Tab);
    QTRY_VERIFY(!w.list1->hasFocus());
    QCOMPARE(w.list1->currentText(), shown);
    QCOMPARE(ReadSetting("Pager", "Check_Interval"), shown);
    w.Command2->click();
    QCOMPARE(w.Labelstat->text(), QString("Waiting for next interval (in %1 minutes)").arg(shown));
    QCOMPARE(f.server.settings().lookAheadMinutes(), shown.toInt());
}

void PagingWindowTest::startDisablesTheSetUpAndStopEnablesIt()
{
    Fixture f;
    Form2& w = *f.window;
    const QList<QWidget*> setUp = {w.Frame1, w.Frame3, w.list1, w.cmdchecknow, w.Command1};
    w.Command2->click();
    QCOMPARE(w.Command2->text(), QString("&Stop Timer"));
    QCOMPARE(w.Labelstat->text(), QString("Waiting for next interval (in 10 minutes)"));
    QVERIFY(f.server.timer().isActive());
    for (QWidget* control : setUp)
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(!w.txtsmtpserver->isEnabled());
    w.Command2->click();
    QCOMPARE(w.Command2->text(), QString("&Start Timer"));
    QCOMPARE(w.Labelstat->text(), QString("Stopped"));
    QVERIFY(!f.server.timer().isActive());
    for (QWidget* control : setUp)
        QVERIFY(control->isEnabled());
}

void PagingWindowTest::checkNowRunsOneCheck()
{
    Fixture f;
    f.agenda.duringAccess = [&f] { QVERIFY(!f.window->cmdchecknow->isEnabled()); };
    f.window->cmdchecknow->click();
    QCOMPARE(f.agenda.asked.size(), size_t(1));
    QCOMPARE(f.window->Labelstat->text(), QString("Completed."));
    QVERIFY(f.window->cmdchecknow->isEnabled());
}

void PagingWindowTest::windowKeepsItsSize()
{
    // With a desktop font of common size the window has exactly its size.
    const QFont font = QApplication::font();
    QApplication::setFont(QFont(font.family(), 8));
    {
        Fixture f;
        QCOMPARE(f.window->size(), QSize(530, 371));
        f.window->resize(800, 600);
        QCOMPARE(f.window->size(), QSize(530, 371));
        f.window->Command2->click();
        QCOMPARE(f.window->size(), QSize(530, 371));
    }
    QApplication::setFont(font);
    // A larger font grows it as far as its controls need, and no further.
    Fixture f;
    const QSize fixed = f.window->size();
    QVERIFY(fixed.width() >= 530 && fixed.height() >= 371);
    QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
    f.window->resize(fixed + QSize(100, 100));
    QCOMPARE(f.window->size(), fixed);
}

void PagingWindowTest::automaticStartRunsMinimised()
{
    TestEnvironment env;
    FakeAgenda agenda;
    RecordingMail mail;
    FakeScreenSaver saver;
    PagingServer server(agenda, mail, saver);
    QPointer<Form2> window = new Form2(server);
    window->autoStart();
    QVERIFY(server.isStarted());
    QVERIFY(window->isMinimized());
    QCOMPARE(window->Command2->text(), QString("&Stop Timer"));
    delete window.data();
}

void PagingWindowTest::quitUnloadsAndCloseWhileRunningHides()
{
    Fixture f;
    f.window->Command2->click();
    f.window->close();
    QVERIFY(f.window);
    QVERIFY(f.window->isHidden());
    QVERIFY(f.server.isStarted());

    f.window->Command2->click();
    f.window->show();
    f.window->Command1->click();
    QTRY_VERIFY(!f.window);
    QCOMPARE(f.server.status(), QString("Stopped"));
    QVERIFY(!f.server.timer().isActive());
}

// Escape closes the window as its close box does: a stopped server's window
// unloads, a running one's hides and the paging goes on.
void PagingWindowTest::escapeClosesTheWindow()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    f.window->Command2->click();
    f.window->txtto->setFocus();
    QTest::keyClick(f.window->txtto, Qt::Key_Escape);
    QVERIFY(f.window);
    QVERIFY(f.window->isHidden());
    QVERIFY(f.server.isStarted());

    f.window->Command2->click();
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    f.window->txtto->setFocus();
    f.window->txtto->selectAll();
    QTest::keyClicks(f.window->txtto, "me@example.org");
    QTest::keyClick(f.window->txtto, Qt::Key_Escape);
    QTRY_VERIFY(!f.window);
    QCOMPARE(ReadSetting("Pager", "To"), QString("me@example.org"));
}

QTEST_MAIN(PagingWindowTest)
#include "gui_test_paging_window.moc"
