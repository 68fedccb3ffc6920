#include "ui/trace_options_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class TraceWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void everyWayOutButOkCancels_data();
    void everyWayOutButOkCancels();
};

void TraceWindowTest::everyWayOutButOkCancels_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Cancel button") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
}

// After a confirmed choice, edits left by any way but OK are undone, the OK
// flag reads false, and the window shows what is in force when it opens again.
void TraceWindowTest::everyWayOutButOkCancels()
{
    QFETCH(QString, way);
    frmTrace trace;
    const auto open = [&trace] {
        trace.show();
        QApplication::setActiveWindow(&trace);
        QVERIFY(QTest::qWaitForWindowActive(&trace));
    };
    open();
    trace.chkEnableTracing->setChecked(true);
    trace.OptLevel[2]->setChecked(true);
    trace.txtTraceFile->setText("/tmp/confirmed.log");
    trace.findChild<QPushButton*>("cmdOK")->click();
    QVERIFY(trace.okFlag());

    open();
    trace.chkEnableTracing->setChecked(false);
    trace.OptLevel[4]->setChecked(true);
    trace.txtTraceFile->setText("/tmp/never-confirmed.log");
    if (way == "cancel") {
        trace.findChild<QPushButton*>("cmdCancel")->click();
    } else if (way == "escape") {
        QTest::keyClick(trace.txtTraceFile, Qt::Key_Escape);
    } else {
        QCloseEvent closeBox;
        QApplication::sendEvent(&trace, &closeBox);
    }
    QVERIFY(trace.isHidden());
    QVERIFY(!trace.okFlag());
    open();
    bool tracing = false;
    qint16 level = 0;
    QString file;
    trace.TraceParams(tracing, level, file);
    QVERIFY(tracing);
    QCOMPARE(level, qint16(2));
    QCOMPARE(file, QString("/tmp/confirmed.log"));
}

QTEST_MAIN(TraceWindowTest)
#include "gui_test_trace_window.moc"
