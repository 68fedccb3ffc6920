// Wrong PINs from one address lock every PIN check from it for ten minutes,
// and wrong PINs from many addresses together lock every PIN check: the
// guard itself on the fake clock, then the main, launch and mailbox PINs
// through the running program.
#include "base/pin_guard.h"
#include "mail_test_support.h"
#include "program_harness.h"

#include <QtTest>

namespace {

const QString phone = QStringLiteral("127.0.0.1");
const QString lockLine =
    QStringLiteral("5 wrong PINs from 127.0.0.1: every PIN from this address is refused for 10 minutes");
const QString wrongPinLine = QStringLiteral("Wrong PIN from ");

QString loopback(int n)
{
    return QStringLiteral("127.0.%1.%2").arg(1 + n / 200).arg(1 + n % 200);
}

// The program with a PIN of every form: the main PIN 8642, the recorder
// (writing the marker) as launch command 0 with PIN 1357, and mailbox 1 with
// PIN 5577 on a scripted POP3 server.
struct EveryPinForm
{
    explicit EveryPinForm(const QString& marker)
        : marker(marker), program("CMD_Title_0=Recorder\r\nCMD_Command_0=\"" ARGS_RECORDER "\" " + marker.toUtf8() +
                                  "\r\nCMD_PIN_0=1357\r\nPOP3_Title_1=Box\r\nPOP3_Server_1=" + pop3.address().toUtf8() +
                                  "\r\nPOP3_User_1=ann\r\nPOP3_Pass_1=pw-5531\r\nPOP3_PIN_1=5577\r\n")
    {
        pop3.password = "pw-5531";
    }
    QString marker;
    ScriptedPop3 pop3{{"From: Ann <ann@example.org>\r\nSubject: Hello\r\n\r\nText\r\n"}};
    ProgramHarness program;
};

QString allAddressesLine(int addresses)
{
    return QStringLiteral("20 wrong PINs from %1 addresses within 10 minutes: no PIN is compared for the next 10 "
                          "minutes")
        .arg(addresses);
}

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
    void wrongPinsFromAllAddressesCountTogether_data();
    void wrongPinsFromAllAddressesCountTogether();
    void allAddressesLockLastsTenMinutes();
    void guessingFromManyAddressesLocksEveryPinForm();

private:
    void wrong(int times, const QString& from = phone);
    // The running program in place of the guard of this test, with its own log.
    std::unique_ptr<EveryPinForm> startEveryPinForm();
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EventLog> m_log;
    // The lock lines; each wrong PIN's own line goes to m_wrongLines.
    QStringList m_lines;
    QStringList m_wrongLines;
    PinGuard m_guard;
};

void TestPinLockout::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_log = std::make_unique<EventLog>();
    setEventLog(m_log.get());
    m_lines.clear();
    m_wrongLines.clear();
    connect(m_log.get(), &EventLog::lineAdded, this, [this](const QString& line) {
        (line.mid(18).startsWith(wrongPinLine) ? m_wrongLines : m_lines) << line.mid(18);
    });
    m_guard = PinGuard();
}

void TestPinLockout::cleanup()
{
    setEventLog(nullptr);
    m_log.reset();
    m_env.reset();
}

std::unique_ptr<EveryPinForm> TestPinLockout::startEveryPinForm()
{
    m_log.reset();
    setEventLog(nullptr);
    return std::make_unique<EveryPinForm>(m_env->path(QStringLiteral("launched")));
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
    // Each wrong PIN is logged with its address, never with the PIN.
    QCOMPARE(m_wrongLines, QStringList(QVector<QString>(4, wrongPinLine + phone).toList()));
}

void TestPinLockout::fiveWrongPinsLockForTenMinutes()
{
    wrong(5);
    QCOMPARE(m_lines, QStringList{lockLine});
    QVERIFY(!m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
    m_env->clock.advance(10 * 60 - 1);
    QVERIFY(!m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), phone));
    // Wrong PINs during the lock are not compared: they neither lengthen it nor log it again.
    wrong(7);
    QCOMPARE(m_wrongLines.size(), 5);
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
    const std::unique_ptr<EveryPinForm> forms = startEveryPinForm();
    ScriptedPop3& pop3 = forms->pop3;
    ProgramHarness& program = forms->program;
    const QString& marker = forms->marker;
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

void TestPinLockout::wrongPinsFromAllAddressesCountTogether_data()
{
    QTest::addColumn<int>("addresses");
    QTest::addColumn<int>("perAddress");
    QTest::addColumn<bool>("locked");
    QTest::newRow("19 addresses, one each") << 19 << 1 << false;
    QTest::newRow("20 addresses, one each") << 20 << 1 << true;
    QTest::newRow("5 addresses, four each") << 5 << 4 << true;
    QTest::newRow("4 addresses, five each") << 4 << 5 << true;
    QTest::newRow("3 addresses, six each") << 3 << 6 << false;
}

void TestPinLockout::wrongPinsFromAllAddressesCountTogether()
{
    QFETCH(int, addresses);
    QFETCH(int, perAddress);
    QFETCH(bool, locked);
    for (int n = 0; n < addresses; ++n)
        wrong(perAddress, loopback(n));
    const QString newcomer = loopback(500);
    QCOMPARE(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), newcomer), !locked);
    QCOMPARE(m_guard.isLocked(newcomer), locked);
    QCOMPARE(m_lines.count(allAddressesLine(addresses)), locked ? 1 : 0);
    // Every PIN up to the lock was compared, and each wrong one logged with its address.
    const int compared = qMin(addresses * perAddress, addresses * PinGuard::lockThreshold);
    QCOMPARE(m_wrongLines.size(), compared);
    QCOMPARE(m_wrongLines.first(), wrongPinLine + loopback(0));
    QCOMPARE(m_wrongLines.last(), wrongPinLine + loopback(addresses - 1));
}

void TestPinLockout::allAddressesLockLastsTenMinutes()
{
    for (int n = 0; n < 20; ++n)
        wrong(1, loopback(n));
    QCOMPARE(m_lines, QStringList{allAddressesLine(20)});
    m_env->clock.advance(10 * 60 - 1);
    // Locked, nothing is compared: no wrong PIN is counted or logged, and no lock line comes again.
    for (int n = 20; n < 60; ++n)
        wrong(1, loopback(n));
    QVERIFY(!m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), loopback(99)));
    QCOMPARE(m_wrongLines.size(), 20);
    QCOMPARE(m_lines.size(), 1);
    m_env->clock.advance(1);
    QVERIFY(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), loopback(99)));

    // The count starts afresh, and wrong PINs older than ten minutes drop out of it.
    for (int n = 0; n < 15; ++n)
        wrong(1, loopback(n));
    m_env->clock.advance(10 * 60);
    for (int n = 15; n < 34; ++n)
        wrong(1, loopback(n));
    QVERIFY(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), loopback(99)));
    wrong(1, loopback(34));
    QVERIFY(!m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), loopback(99)));
    QCOMPARE(m_lines.size(), 2);
    // A clock set back by a day does not make the lock last a day.
    m_env->clock.advance(-24 * 3600);
    QVERIFY(!m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), loopback(99)));
    m_env->clock.advance(10 * 60);
    QVERIFY(m_guard.check(QStringLiteral("4711"), QStringLiteral("4711"), loopback(99)));
}

// Four wrong PINs from each of 8 loopback addresses, spread over the three
// PIN forms: none of the addresses is locked by its own count, yet after the
// twentieth no PIN of any form opens anything.
void TestPinLockout::guessingFromManyAddressesLocksEveryPinForm()
{
    const std::unique_ptr<EveryPinForm> forms = startEveryPinForm();
    ScriptedPop3& pop3 = forms->pop3;
    ProgramHarness& program = forms->program;
    const QString& marker = forms->marker;
    const QByteArray guessed[] = {"/atsk?caltp=Guess&dat=x&pin=", "/comd?caltp=0&par=x&pin=", "/pop3?caltp=1&pin="};
    const QMap<QString, QByteArray> before = program.storeContent();
    QStringList guesses;
    for (int n = 0; n < 8; ++n) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            const QByteArray guess = QByteArray::number(90000 + n * 4 + attempt);
            guesses << QString::fromLatin1(guess);
            QVERIFY(
                isDeck(program.get(guessed[(n + attempt) % 3] + guess, loopback(n)), QStringLiteral("Invalid PIN")));
        }
    }
    QCOMPARE(program.loggedCount(allAddressesLine(5)), 1);
    QCOMPARE(program.loggedCount(QStringLiteral("wrong PINs from")), 1);
    QCOMPARE(program.loggedCount(wrongPinLine), 20);
    QCOMPARE(program.loggedCount(wrongPinLine + loopback(4)), 4);
    for (const QString& guess : guesses)
        QCOMPARE(program.loggedCount(guess), 0);

    // The right PINs, from an address that never guessed, open nothing.
    const QString owner = loopback(300);
    QVERIFY(isDeck(program.get("/atsk?caltp=Call+Bo&dat=soon&pin=8642", owner), QStringLiteral("Invalid PIN")));
    QVERIFY(isDeck(program.get("/comd?caltp=0&par=x&pin=1357", owner), QStringLiteral("Invalid PIN")));
    QVERIFY(isDeck(program.get("/pop3?caltp=1&pin=5577", owner), QStringLiteral("Invalid PIN")));
    QTest::qWait(300);
    QVERIFY(!QFile::exists(marker));
    QVERIFY(pop3.commands.isEmpty());
    QCOMPARE(program.storeContent(), before);

    program.env.clock.advance(10 * 60);
    QVERIFY(isDeck(program.get("/atsk?caltp=Call+Bo&dat=soon&pin=8642", owner), QStringLiteral("task added")));
    QVERIFY(isDeck(program.get("/comd?caltp=0&par=x&pin=1357", owner), QStringLiteral("command launched")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
    QVERIFY(isDeck(program.get("/pop3?caltp=1&pin=5577", owner), QStringLiteral("Mailbox content")));
}

QTEST_GUILESS_MAIN(TestPinLockout)
#include "test_pin_lockout.moc"
