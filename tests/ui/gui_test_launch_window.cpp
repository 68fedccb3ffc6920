#include "base/settings.h"
#include "launch/launch_commands.h"
#include "test_support.h"
#include "ui/launch_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

const QString mainSection = QStringLiteral("Main");

QString stored(const QString& key)
{
    return ReadSetting(mainSection, key);
}

// Clears a box and types a text into it as the user does.
void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

} // namespace

class TestLaunchWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout();
    void openingShowsAndWritesBackEveryRow();
    void typingIsStoredAtOnce();
    void pinBoxes();
    void pinOfAnotherKeyShowsAsNotReadable();
    void fileCheckWarnsButKeepsTheText();
    void fileCheckAcceptsProgramWithDocument();
    void closeAndReopenReloads();

private:
    void openWindow();

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<LaunchCommands> m_commands;
    std::unique_ptr<frmlaunch> m_window;
};

void TestLaunchWindow::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->writeSettings("[Main]\r\nCMD_Title_0=Music\r\nCMD_Command_0=/bin/sh -c true\r\nCMD_PIN_0=1234\r\n"
                         "CMD_Title_1=Open\r\nCMD_Command_1=/bin/true\r\nCMD_PIN_1=blank\r\n");
    m_commands = std::make_unique<LaunchCommands>();
    m_window = std::make_unique<frmlaunch>(*m_commands);
}

void TestLaunchWindow::cleanup()
{
    m_window.reset();
    m_commands.reset();
    m_env.reset();
}

void TestLaunchWindow::openWindow()
{
    m_window->open();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestLaunchWindow::layout()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Launch module..."));
    QVERIFY(m_window->isWindow());
    QCOMPARE(m_window->frameCommands->title(), QStringLiteral("Set-up commands to be displayed and lauched via WAP:"));
    QStringList labels;
    for (const QLabel* label : m_window->frameCommands->findChildren<QLabel*>())
        labels << label->text();
    QCOMPARE(labels, (QStringList{"Title to display on phone (keep short)", "Command to be launched on PC:",
                                  "PIN authorization:", "#1:", "#2:", "#3:", "#4:", "#5:", "#6:", "#7:", "#8:"}));
    for (int row = 0; row < LaunchCommands::rowCount; ++row) {
        QCOMPARE(m_window->btitle[row]->objectName(), QStringLiteral("btitle_%1").arg(row));
        QCOMPARE(m_window->bcommand[row]->objectName(), QStringLiteral("bcommand_%1").arg(row));
        QCOMPARE(m_window->bpin[row]->objectName(), QStringLiteral("bpin_%1").arg(row));
        QCOMPARE(m_window->bpin[row]->maxLength(), 8);
    }
    QCOMPARE(m_window->cmdClose->text(), QStringLiteral("&Close"));
}

void TestLaunchWindow::openingShowsAndWritesBackEveryRow()
{
    openWindow();
    QCOMPARE(m_window->btitle[0]->text(), QStringLiteral("Music"));
    QCOMPARE(m_window->bcommand[0]->text(), QStringLiteral("/bin/sh -c true"));
    QCOMPARE(m_window->bpin[0]->text(), QStringLiteral("1234"));
    QCOMPARE(m_window->btitle[4]->text(), QStringLiteral("blank"));
    QCOMPARE(m_window->bcommand[4]->text(), QStringLiteral("blank"));

    const QByteArray file = m_env->settingsText();
    for (int row = 0; row < LaunchCommands::rowCount; ++row) {
        QCOMPARE(stored(LaunchCommands::titleKey(row)), m_window->btitle[row]->text());
        QCOMPARE(stored(LaunchCommands::commandKey(row)), m_window->bcommand[row]->text());
        QVERIFY(file.contains((LaunchCommands::pinKey(row) + QLatin1Char('=')).toUtf8()));
    }
    QCOMPARE(stored(QStringLiteral("CMD_PIN_0")), QStringLiteral("1234"));
    QCOMPARE(stored(QStringLiteral("CMD_PIN_6")), QStringLiteral("blank"));
    QVERIFY(!file.contains("1234"));
}

void TestLaunchWindow::typingIsStoredAtOnce()
{
    openWindow();
    m_window->btitle[2]->setFocus();
    m_window->btitle[2]->selectAll();
    QTest::keyClick(m_window->btitle[2], Qt::Key_Backspace);
    QCOMPARE(stored(QStringLiteral("CMD_Title_2")), QString());
    QTest::keyClick(m_window->btitle[2], Qt::Key_G);
    QCOMPARE(stored(QStringLiteral("CMD_Title_2")), QStringLiteral("g"));
    QTest::keyClick(m_window->btitle[2], Qt::Key_O);
    QCOMPARE(stored(QStringLiteral("CMD_Title_2")), QStringLiteral("go"));

    retype(m_window->bcommand[2], QStringLiteral("/bin/true x"));
    QCOMPARE(stored(QStringLiteral("CMD_Command_2")), QStringLiteral("/bin/true x"));
    retype(m_window->bpin[2], QStringLiteral("98"));
    QCOMPARE(stored(QStringLiteral("CMD_PIN_2")), QStringLiteral("98"));
    QVERIFY(!m_env->settingsText().contains("CMD_PIN_2=98"));
}

void TestLaunchWindow::pinBoxes()
{
    openWindow();
    QLineEdit* own = m_window->bpin[0];
    QLineEdit* none = m_window->bpin[1];
    QCOMPARE(own->echoMode(), QLineEdit::Password);
    // "blank" is no PIN: the box is empty, so no mask pretends one is set.
    QCOMPARE(none->text(), QString());
    QVERIFY(!none->placeholderText().isEmpty());
    QCOMPARE(stored(QStringLiteral("CMD_PIN_1")), QStringLiteral("blank"));

    retype(none, QStringLiteral("123456789"));
    QCOMPARE(none->text(), QStringLiteral("12345678"));
    QCOMPARE(stored(QStringLiteral("CMD_PIN_1")), QStringLiteral("12345678"));

    retype(own, QString());
    QCOMPARE(own->text(), QString());
    QCOMPARE(stored(QStringLiteral("CMD_PIN_0")), QStringLiteral("blank"));
}

// A PIN that another PC's key protected is no PIN the box can show: its hint
// says so, opening the window keeps it, and a typed PIN replaces it.
void TestLaunchWindow::pinOfAnotherKeyShowsAsNotReadable()
{
    const QByteArray foreign = "CMD_PIN_2=" + m_env->sealedElsewhere(QStringLiteral("5555")).toUtf8();
    m_env->writeSettings(m_env->settingsText() + foreign + "\r\n");
    openWindow();
    QLineEdit* box = m_window->bpin[2];
    QCOMPARE(box->text(), QString());
    QCOMPARE(box->placeholderText(), QStringLiteral("not readable with this PC's key"));
    QCOMPARE(m_window->bpin[1]->placeholderText(), QStringLiteral("main PIN code"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(m_env->settingsText().contains(foreign));

    retype(box, QStringLiteral("24"));
    QCOMPARE(stored(QStringLiteral("CMD_PIN_2")), QStringLiteral("24"));
    QCOMPARE(box->placeholderText(), QStringLiteral("main PIN code"));
}

void TestLaunchWindow::fileCheckWarnsButKeepsTheText()
{
    openWindow();
    retype(m_window->bcommand[3], QStringLiteral("  /no/such/program --now  "));
    QTest::keyClick(m_window->bcommand[3], Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(m_env->boxes.texts(),
                              QStringList{QStringLiteral("File does not exist: /no/such/program")}, 2000);
    QCOMPARE(m_window->bcommand[3]->text(), QStringLiteral("/no/such/program --now"));
    QCOMPARE(stored(QStringLiteral("CMD_Command_3")), QStringLiteral("/no/such/program --now"));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->bcommand[3]->hasFocus(), 2000);

    // Leaving once more warns again. Clicking into another bad command box
    // warns about the box that was left only: the focus put back is no
    // leaving by the user, so two boxes never send the focus to and fro.
    m_commands->setCommand(5, QStringLiteral("/no/such/other"));
    QTest::mouseClick(m_window->bcommand[5], Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_env->boxes.shown.size(), size_t(2), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->bcommand[3]->hasFocus(), 2000);
    for (int pass = 0; pass < 10; ++pass)
        QCoreApplication::processEvents();
    QCOMPARE(m_env->boxes.texts().last(), QStringLiteral("File does not exist: /no/such/program"));
    QCOMPARE(m_env->boxes.shown.size(), size_t(2));
}

void TestLaunchWindow::fileCheckAcceptsProgramWithDocument()
{
    openWindow();
    retype(m_window->bcommand[3], QStringLiteral("/bin/sh /no/such/document"));
    QTest::keyClick(m_window->bcommand[3], Qt::Key_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->bpin[3]->hasFocus(), 2000);
    QCoreApplication::processEvents();
    QVERIFY(m_env->boxes.shown.empty());
    QCOMPARE(stored(QStringLiteral("CMD_Command_3")), QStringLiteral("/bin/sh /no/such/document"));
}

void TestLaunchWindow::closeAndReopenReloads()
{
    openWindow();
    QTest::mouseClick(m_window->cmdClose, Qt::LeftButton);
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_env->boxes.shown.empty());

    WriteSetting(mainSection, QStringLiteral("CMD_Title_4"), QStringLiteral("Changed elsewhere"));
    openWindow();
    QCOMPARE(m_window->btitle[4]->text(), QStringLiteral("Changed elsewhere"));
}

QTEST_MAIN(TestLaunchWindow)
#include "gui_test_launch_window.moc"
