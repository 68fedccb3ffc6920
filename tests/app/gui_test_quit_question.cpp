#include "app/program_core.h"
#include "base/settings.h"
#include "test_support.h"
#include "ui/main_window.h"
#include "ui/widget_message_boxes.h"

#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <vector>

// Closing the main window ends the program: while phones are connected it
// asks first, and the log says what the end drops.
class QuitQuestionTest : public QObject
{
    Q_OBJECT
private slots:
    void closingAsksWhilePhonesAreConnected_data();
    void closingAsksWhilePhonesAreConnected();
    void theDesktopBoxOffersDontAskAgain_data();
    void theDesktopBoxOffersDontAskAgain();
};

namespace {

const QString question = QStringLiteral("Phones are connected. Quit anyway?");

struct Program
{
    explicit Program(const QByteArray& moreSettings)
    {
        env.writeSettings("[Main]\r\nAuto_Start=1\r\nLocal_Port=" + QByteArray::number(port) +
                          "\r\nWAP_Directory=" + env.path("site/").toUtf8() + "\r\n" + moreSettings);
        window.setQuitCheck([this] { return core.mayQuit(); });
        core.server.LoadSettings();
        window.show();
    }
    // Connects phones that send nothing yet, so that they stay connected.
    bool connectPhones(int count)
    {
        for (int i = 0; i < count; ++i) {
            phones.push_back(std::make_unique<QTcpSocket>());
            phones.back()->connectToHost(QHostAddress::LocalHost, quint16(port));
        }
        return QTest::qWaitFor([this, count] { return core.server.openConnections() == count; }, 10000);
    }
    // The lines the quit added to the log.
    QStringList quitLines()
    {
        QStringList lines;
        for (const QString& line : core.server.log().text().split(QStringLiteral("\r\n"))) {
            if (line.contains(QStringLiteral(" Quit: ")))
                lines << line.section(QLatin1Char(' '), 2);
        }
        return lines;
    }

    TestEnvironment env;
    int port = freeLocalPort();
    ProgramCore core;
    frmMain window{core.server};
    std::vector<std::unique_ptr<QTcpSocket>> phones;
};

} // namespace

void QuitQuestionTest::closingAsksWhilePhonesAreConnected_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("phones");
    QTest::addColumn<bool>("paging");
    QTest::addColumn<bool>("byQuit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("stored");
    const QByteArray none;
    const int yes = int(MsgAnswer::Yes);
    const int no = int(MsgAnswer::No);
    QTest::newRow("nothing running") << none << 0 << false << false << yes << false << false << true << QStringList()
                                     << "blank";
    QTest::newRow("phones, answered No") << none << 2 << false << false << no << false << true << false << QStringList()
                                         << "blank";
    QTest::newRow("phones, answered No with the box ticked")
        << none << 2 << false << true << no << true << true << false << QStringList() << "blank";
    QTest::newRow("phones, answered Yes") << none << 2 << false << false << yes << false << true << true
                                          << QStringList{"Quit: 2 phone connections dropped"} << "blank";
    QTest::newRow("one phone, Quit answered Yes, not to ask again")
        << none << 1 << false << true << yes << true << true << true << QStringList{"Quit: 1 phone connection dropped"}
        << "0";
    QTest::newRow("phones, told before not to ask")
        << QByteArray("Ask_Before_Quit=0\r\n") << 3 << false << true << no << false << false << true
        << QStringList{"Quit: 3 phone connections dropped"} << "0";
    QTest::newRow("the paging server runs") << none << 0 << true << false << no << false << false << true
                                            << QStringList{"Quit: the paging server stopped"} << "blank";
    QTest::newRow("phones and the paging server")
        << none << 1 << true << true << yes << false << true << true
        << QStringList({"Quit: 1 phone connection dropped", "Quit: the paging server stopped"}) << "blank";
}

void QuitQuestionTest::closingAsksWhilePhonesAreConnected()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, phones);
    QFETCH(bool, paging);
    QFETCH(bool, byQuit);
    QFETCH(int, answer);
    QFETCH(bool, tick);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    QFETCH(QStringList, lines);
    QFETCH(QString, stored);
    Program program(settings);
    QVERIFY(program.core.server.isListening());
    QVERIFY(program.connectPhones(phones));
    if (paging) {
        program.core.paging.load();
        program.core.paging.startStop();
        QVERIFY(program.core.paging.isStarted());
    }
    program.env.boxes.answers.push_back(MsgAnswer(answer));
    program.env.boxes.tickDontAskAgain = tick;

    if (byQuit)
        program.window.menuBar()->findChild<QMenu*>("mnuFile")->actions().front()->trigger();
    else
        program.window.close();

    QCOMPARE(program.env.boxes.texts(), asked ? QStringList{question} : QStringList());
    if (asked) {
        QCOMPARE(program.env.boxes.shown.front().buttons, MsgButtons::YesNo);
        QCOMPARE(program.env.boxes.shown.front().owner, &program.window);
    }
    QCOMPARE(program.window.isVisible(), !closed);
    QCOMPARE(program.quitLines(), lines);
    QCOMPARE(ReadSetting("Main", "Ask_Before_Quit"), stored);
    // Kept open, the program goes on serving its phones.
    if (!closed)
        QCOMPARE(program.core.server.openConnections(), phones);
}

void QuitQuestionTest::theDesktopBoxOffersDontAskAgain_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("button");
    QTest::newRow("Yes") << false << int(QMessageBox::Yes);
    QTest::newRow("Yes, not to ask again") << true << int(QMessageBox::Yes);
    QTest::newRow("No, the box ticked") << true << int(QMessageBox::No);
}

void QuitQuestionTest::theDesktopBoxOffersDontAskAgain()
{
    QFETCH(bool, tick);
    QFETCH(int, button);
    QWidget owner;
    owner.show();
    WidgetMessageBoxes boxes(&owner);
    QString shownText;
    QString tickText;
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shownText = box->text();
        tickText = box->checkBox() ? box->checkBox()->text() : QString();
        if (box->checkBox())
            box->checkBox()->setChecked(tick);
        box->button(QMessageBox::StandardButton(button))->click();
    });
    bool dontAskAgain = !tick;
    const MsgAnswer answer = boxes.askUnlessTold("Quillmoor Wap Server 1.7", question, dontAskAgain);
    QCOMPARE(shownText, question);
    QCOMPARE(tickText, QString("&Don't ask again"));
    QCOMPARE(answer, button == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No);
    QCOMPARE(dontAskAgain, tick);
}

QTEST_MAIN(QuitQuestionTest)
#include "gui_test_quit_question.moc"
