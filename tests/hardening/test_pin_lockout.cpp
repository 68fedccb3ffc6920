// Wrong PINs from one address lock every PIN check from it for ten minutes:
// the guard itself on the fake clock, then the main, launch and mailbox PINs
// through the running program.
#include "base/pin_guard.h"
#include "mail_test_support.h"
#include "program_harness.h"

#include <QtTest>

namespace {

const QString phone = QStringLiteral("127.0.0.1");
const QString lockLine =
    QStringLiteral("5 wrong PINs from 127.0.0.1: every PIN from this address is refused for 10 minutes");

} // namespace

class TestPinLockout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fourWrongPinsDoNotLock();
    void fiveWrongPinsLockForTenMinutes();
    void wrongPinsOlderThanTenMinutesDoNotCount();
    void lockHoldsOnlyForThatAddress();
    void rightPinsDoNotReopenTheCount();
    void lockCoversEveryPinOfTheProgram();

private:
    void wrong(int times, const QString& from = phone);
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EventLog> m_log;
    QStringList m_lines;
    PinGuard m_guard;
};

void TestPinLockout::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_log = std::make_unique<EventLog>();
    setEventLog(m_log.get());
    m_lines.clear();
    connect(m_log.get(), &EventLog::lineAdded, this, [this](const QString& line) { m_lines << line.mid(18); });
    m_guard = PinGuard();
}

void TestPinLockout::cleanup()
{
    setEventLog(nullptr);
    m_log.reset();
    m_env.reset();
}

void TestPinLockout::wrong(int times, const QString& from)
{
    for (int i = 0; i < times; ++i)
        QVERIFY(!m_guard.check(QStringLiteral("4711"), QStringLiteral("0000"), from));
}

void TestPinLockout::fourWrongPinsDoNotLock()
{
    wrong(4);
    QVERIFY(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
    QVERIFY(m_lines.isEmpty());
}

void TestPinLockout::fiveWrongPinsLockForTenMinutes()
{
    wrong(5);
    QCOMPARE(m_lines, QStringList{lockLine});
    QVERIFY(!m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
    m_env->clock.advance(10 * 60 - 1);
    QVERIFY(!m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
    // Wrong PINs during the lock neither lengthen it nor log it again.
    wrong(7);
    m_env->clock.advance(1);
    QVERIFY(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
    QCOMPARE(m_lines.size(), 1);
    // The count starts afresh after a lock.
    wrong(4);
    QVERIFY(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
    wrong(1);
    QVERIFY(!m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
    QCOMPARE(m_lines.size(), 2);
}

void TestPinLockout::wrongPinsOlderThanTenMinutesDoNotCount()
{
    wrong(3);
    m_env->clock.advance(6 * 60);
    wrong(1);
    m_env->clock.advance(4 * 60);
    // The first three are ten minutes old now: two wrong PINs count.
    wrong(1);
    QVERIFY(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
    wrong(2);
    QVERIFY(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
    wrong(1);
    QVERIFY(!m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
}

void TestPinLockout::lockHoldsOnlyForThatAddress()
{
    wrong(5);
    QVERIFY(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), QStringLiteral("127.0.0.2")));
    wrong(4, QStringLiteral("127.0.0.2"));
    QVERIFY(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), QStringLiteral("127.0.0.2")));
    // A clock set back by a day does not make the lock last a day.
    m_env->clock.advance(-24 * 3600);
    QVERIFY(!m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
    m_env->clock.advance(10 * 60);
    QVERIFY(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
}

void TestPinLockout::rightPinsDoNotReopenTheCount()
{
    for (int i = 0; i < 4; ++i) {
        wrong(1);
        QVERIFY(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
    }
    wrong(1);
    QVERIFY(!m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
}

void TestPinLockout::lockCoversEveryPinOfTheProgram()
{
    m_log.reset();
    setEventLog(nullptr);
    ScriptedPop3 pop3({"From: Ann <ann@example.org>\r\nSubject: Hello\r\n\r\nText\r\n"});
    pop3.password = "pw-5531";
    const QString marker = m_env->path(QStringLiteral("launched"));
    ProgramHarness program("CMD_Title_0=Recorder\r\nCMD_Command_0=\"" ARGS_RECORDER "\" " + marker.toUtf8() +
                           "\r\nCMD_PIN_0=1357\r\nPOP3_Title_1=Box\r\nPOP3_Server_1=" + pop3.address().toUtf8() +
                           "\r\nPOP3_User_1=ann\r\nPOP3_Pass_1=pw-5531\r\nPOP3_PIN_1=5577\r\n");
    const auto addTask = [&](const QByteArray& pin, const QString& from) {
        return program.get("/atsk?caltp=Call+Bo&dat=soon&pin=" + pin, from);
    };
    const QMap<QString, QByteArray> before = program.storeContent();
    for (const char* pin : {"0000", "8641", "86420", "1357", ""})
        QVERIFY(isDeck(addTask(pin, phone), QStringLiteral("Invalid PIN")));
    QCOMPARE(program.loggedCount(lockLine), 1);

    // Locked: the right main, launch and mailbox PINs are all refused.
    QVERIFY(isDeck(addTask("8642", phone), QStringLiteral("Invalid PIN")));
    QVERIFY(isDeck(program.get("/comd?caltp=0&par=x&pin=1357"), QStringLiteral("Invalid PIN")));
    QVERIFY(isDeck(program.get("/pop3?caltp=1&pin=5577"), QStringLiteral("Invalid PIN")));
    QTest::qWait(300);
    QVERIFY(!QFile::exists(marker));
    QVERIFY(pop3.commands.isEmpty());
    QCOMPARE(program.storeContent(), before);

    // Another phone is not locked.
    QVERIFY(isDeck(addTask("8642", QStringLiteral("127.0.0.2")), QStringLiteral("task added")));
    QCOMPARE(program.storeContent().size(), before.size() + 1);

    program.env.clock.advance(10 * 60);
    QVERIFY(isDeck(addTask("8642", phone), QStringLiteral("task added")));
    QVERIFY(isDeck(program.get("/comd?caltp=0&par=x&pin=1357"), QStringLiteral("command launched")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
    QVERIFY(isDeck(program.get("/pop3?caltp=1&pin=5577"), QStringLiteral("Mailbox content")));
    QVERIFY(pop3.commands.contains("PASS pw-5531"));
    QCOMPARE(program.loggedCount(QStringLiteral("wrong PINs from")), 1);
}

QTEST_GUILESS_MAIN(TestPinLockout)
#include "test_pin_lockout.moc"
