// The paging server inside the headless program, on a clock set just before
// the daily minute (faketime) and a real SMTP server on 127.0.0.1.
#include "child_process.h"
#include "smtp_recorder.h"
#include "test_support.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

namespace {

const QByteArray reminderMeeting = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
                                   "UID:board-1\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261218T082000\r\n"
                                   "DTEND:20261218T090000\r\nSUMMARY:Board review\r\nLOCATION:Room 4\r\n"
                                   "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Board review\r\n"
                                   "TRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
const QByteArray openTask = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\n"
                            "UID:task-1\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:Renew passport\r\n"
                            "END:VTODO\r\nEND:VCALENDAR\r\n";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The headless program on a clock that starts at 07:59:30 and runs twenty times as fast.
struct PagingProgram
{
    PagingProgram(TestEnvironment& env, int smtpPort, const QByteArray& recipient)
    {
        writeFile(env.path("pim/calendar/board.ics"), reminderMeeting);
        writeFile(env.path("pim/tasks/passport.ics"), openTask);
        QDir().mkpath(env.path("site"));
        env.writeSettings("[Main]\r\nLocal_Port=" + QByteArray::number(freeLocalPort()) + "\r\nWAP_Directory=" +
                          env.path("site/").toUtf8() + "\r\nAuto_Start_Paging=1\r\n[Pager]\r\nSMTP_Server=127.0.0.1:" +
                          QByteArray::number(smtpPort) + "\r\nFrom=wap@example.org\r\nTo=" + recipient +
                          "\r\nSubject=Reminder\r\nCheck_Interval=10\r\nSend_Task=1\r\nSend_Schedule=1\r\n"
                          "Week_Ends=1\r\nDaily_Mail_Time=08:00\r\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        // libfaketime loaded into the program itself: the faketime wrapper
        // would start it as a child of its own, which outlives a stopped wrapper.
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("/usr/$LIB/faketime/libfaketime.so.1"));
        environment.insert(QStringLiteral("FAKETIME"), QStringLiteral("@2026-12-18 07:59:30 x20"));
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("QUILLMOOR_BIN_DIR") + QStringLiteral("/quillmoor_wap"),
                      {QStringLiteral("--headless"), QStringLiteral("--settings"), env.settingsFile(),
                       QStringLiteral("--address"), QStringLiteral("127.0.0.1")});
    }
    // Waits (at most 20 seconds) until the log shows the line.
    bool logged(const QByteArray& line)
    {
        for (int i = 0; i < 200 && !output.contains(line); ++i) {
            process.waitForReadyRead(100);
            output += process.readAllStandardOutput();
        }
        return output.contains(line);
    }

    ChildProcess process;
    QByteArray output;
};

} // namespace

class PagingHeadlessTest : public QObject
{
    Q_OBJECT
private slots:
    void dailyMailThenReminderReachTheSmtpServer();
    void refusedMailIsReportedNotSent();
};

void PagingHeadlessTest::dailyMailThenReminderReachTheSmtpServer()
{
    TestEnvironment env;
    SmtpRecorder smtp;
    const QString failure = smtp.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    PagingProgram program(env, smtp.port, "me@example.org");
    QVERIFY2(program.logged("Today's schedule sent."), program.output.constData());
    QVERIFY2(program.logged("Page sent"), program.output.constData());

    const QByteArrayList messages = smtp.messages();
    QCOMPARE(messages.size(), 3);
    const QByteArray tasks = messages[0];
    const QByteArray schedule = messages[1];
    const QByteArray page = messages[2];
    QVERIFY(tasks.contains("Subject: Tasks\r\n"));
    QVERIFY(tasks.contains("Renew passport"));
    QVERIFY(schedule.contains("Subject: My today's schedule\r\n"));
    QVERIFY(schedule.contains("Board review"));
    QVERIFY(page.contains("Subject: Reminder\r\n"));
    QVERIFY(page.contains("Board review"));
    for (const QByteArray& message : {tasks, schedule, page}) {
        QVERIFY(message.startsWith("Date: Fri, 18 Dec 2026 08:"));
        QVERIFY(QRegularExpression(QStringLiteral("\r\nMessage-ID: <[0-9]{14}\\.[0-9a-f]{16}@example\\.org>\r\n"))
                    .match(QString::fromLatin1(message))
                    .hasMatch());
        QVERIFY(message.contains("\r\nFrom: wap@example.org\r\nTo: me@example.org\r\n"));
    }
}

void PagingHeadlessTest::refusedMailIsReportedNotSent()
{
    TestEnvironment env;
    SmtpRecorder smtp;
    const QString failure = smtp.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    PagingProgram program(env, smtp.port, "refused@example.org");
    QVERIFY2(program.logged("Task list not sent"), program.output.constData());
    QVERIFY(program.output.contains("550"));
    QVERIFY(!program.output.contains("Task list sent."));
    QVERIFY(smtp.messages().isEmpty());
}

QTEST_GUILESS_MAIN(PagingHeadlessTest)
#include "test_paging_headless.moc"
