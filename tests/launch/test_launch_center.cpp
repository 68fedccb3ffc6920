#include "base/event_log.h"
#include "base/pin_guard.h"
#include "base/settings.h"
#include "deck_check.h"
#include "launch/launch_center.h"
#include "launch/launch_commands.h"
#include "platform/system/file_table.h"
#include "platform/system/process_starter.h"
#include "server/server_setup.h"
#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

const QString mainPin = QStringLiteral("4711");
const QString launchedCard = QStringLiteral("<card id=\"s1b1\" title = \"command launched\" > ");
const QString invalidPinCard = QStringLiteral("<card id=\"s1b1\" title = \"Invalid PIN\" > ");
const QString invalidCommandCard = QStringLiteral("<card id=\"s1b1\" title = \"Invalid command\" > ");
const QString notLaunchedCard = QStringLiteral("<card id=\"s1b1\" title = \"command not launched\" > ");
const QString backLine =
    QStringLiteral("<a href=\"/comd\">Back</a> <a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>");

// Records the starts instead of running anything.
class RecordingStarter : public ProcessStarter
{
public:
    bool start(const QString& program, const QStringList& arguments, QString&) override
    {
        starts << (QStringList{program} + arguments);
        return true;
    }
    QList<QStringList> starts;
};

void configureRow(int row, const QString& title, const QString& command, const QString& pin)
{
    WriteSetting(QStringLiteral("Main"), LaunchCommands::titleKey(row), title);
    WriteSetting(QStringLiteral("Main"), LaunchCommands::commandKey(row), command);
    if (!pin.isNull())
        WriteSetting(QStringLiteral("Main"), LaunchCommands::pinKey(row), pin);
}

QStringList cardLines(const QString& pagePath)
{
    QFile page(pagePath);
    if (!page.open(QIODevice::ReadOnly))
        return {};
    const QByteArray deck = page.readAll();
    const QString problem = deckProblem(deck);
    if (!problem.isEmpty())
        return {problem};
    const QString text = QString::fromUtf8(deck);
    if (!text.endsWith(QLatin1String("\r\n")))
        return {QStringLiteral("page file does not end with CR LF")};
    return text.left(text.size() - 2).split(QStringLiteral("\r\n"));
}

} // namespace

class TestLaunchCenter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parameterReachesProgramAsOneArgument_data();
    void parameterReachesProgramAsOneArgument();
    void pinRule_data();
    void pinRule();
    void invalidCommand_data();
    void invalidCommand();
    void failedStartIsReported_data();
    void failedStartIsReported();
    void decksCompile_data();
    void decksCompile();
    void pageFileErrorIsPassedOn();

private:
    QString pagePath() const { return m_env->path(QStringLiteral("comd0.tmp")); }
    QStringList ask(LaunchCenter& center, const QString& number, const QString& pin, const QString& parameter);
    QStringList recordedArguments(const QString& file);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<ServerSetup> m_setup;
    PinGuard m_pins;
    RecordingStarter m_recorder;
    std::unique_ptr<LaunchCenter> m_fakeCenter;
};

void TestLaunchCenter::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_log = std::make_unique<EventLog>();
    setEventLog(m_log.get());
    m_setup = std::make_unique<ServerSetup>();
    m_setup->setPinCode(mainPin);
    m_recorder.starts.clear();
    // Wrong PINs of earlier rows must not lock out the next one.
    m_pins = PinGuard();
    m_fakeCenter = std::make_unique<LaunchCenter>(*m_setup, m_pins, m_recorder);
}

void TestLaunchCenter::cleanup()
{
    QCOMPARE(FileTable::openCount(), 0);
    m_fakeCenter.reset();
    setEventLog(nullptr);
    m_setup.reset();
    m_log.reset();
    m_env.reset();
}

QStringList TestLaunchCenter::ask(LaunchCenter& center, const QString& number, const QString& pin,
                                  const QString& parameter)
{
    RequestContext request;
    request.peer = QStringLiteral("127.0.0.1");
    center.get_comd(request, number, pagePath(), pin, parameter);
    return cardLines(pagePath());
}

QStringList TestLaunchCenter::recordedArguments(const QString& file)
{
    QFile recorded(file);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(recorded.exists(), 5000); }();
    if (!recorded.open(QIODevice::ReadOnly))
        return {QStringLiteral("nothing recorded")};
    QList<QByteArray> parts = recorded.readAll().split('\0');
    parts.removeLast();
    QStringList arguments;
    for (const QByteArray& part : parts)
        arguments << QString::fromUtf8(part);
    return arguments;
}

void TestLaunchCenter::parameterReachesProgramAsOneArgument_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QStringList>("expected");
    const QStringList stored{QStringLiteral("fixed one"), QStringLiteral("two")};
    QTest::newRow("empty adds none") << QString() << stored;
    for (const char* parameter : {"a b", " lead and trail ", "say \"hi\"", "\"", "it's", "$(touch pwned)", "`id`",
                                  "a; rm x", "a|b&c>d<e", "*", "\\", "$HOME", "%20"})
        QTest::newRow(parameter) << QString::fromUtf8(parameter) << stored + QStringList{QString::fromUtf8(parameter)};
}

// The row has no PIN of its own, so the main PIN code starts it.
void TestLaunchCenter::parameterReachesProgramAsOneArgument()
{
    QFETCH(QString, parameter);
    QFETCH(QStringList, expected);
    const QString output = m_env->path(QStringLiteral("arguments"));
    configureRow(2, QStringLiteral("Recorder"),
                 QStringLiteral("\"%1\" \"%2\" \"fixed one\" two").arg(QStringLiteral(ARGS_RECORDER), output),
                 QStringLiteral("blank"));
    DetachedProcessStarter starter;
    LaunchCenter center(*m_setup, m_pins, starter);

    const QStringList card = ask(center, QStringLiteral("2"), mainPin, parameter);
    QCOMPARE(card.value(10), launchedCard);
    QCOMPARE(card.value(11), QStringLiteral("<p>Command: Recorder has been lauched.<br/>"));
    QCOMPARE(card.value(12), backLine);
    QCOMPARE(recordedArguments(output), expected);
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
}

void TestLaunchCenter::pinRule_data()
{
    QTest::addColumn<QString>("storedPin"); // null: no PIN key at all
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("starts");
    QTest::newRow("no own PIN, main PIN code") << "blank" << mainPin << mainPin << true;
    QTest::newRow("no PIN key, main PIN code") << QString() << mainPin << mainPin << true;
    QTest::newRow("no own PIN, nothing given") << "blank" << mainPin << "" << false;
    QTest::newRow("no own PIN, any other PIN") << "blank" << mainPin << "1234" << false;
    QTest::newRow("no own PIN, trailing blank") << "blank" << mainPin << "4711 " << false;
    QTest::newRow("no own PIN, the word blank") << "blank" << mainPin << "blank" << false;
    QTest::newRow("no PIN key, nothing given") << QString() << mainPin << "" << false;
    QTest::newRow("no main PIN code, nothing given") << "blank"
                                                     << ""
                                                     << "" << false;
    QTest::newRow("no main PIN code, the word blank") << "blank"
                                                      << ""
                                                      << "blank" << false;
    QTest::newRow("own PIN") << "Ab12" << mainPin << "Ab12" << true;
    QTest::newRow("own PIN without main PIN code") << "Ab12"
                                                   << ""
                                                   << "Ab12" << true;
    QTest::newRow("own PIN, other case") << "Ab12" << mainPin << "ab12" << false;
    QTest::newRow("own PIN, trailing blank") << "Ab12" << mainPin << "Ab12 " << false;
    QTest::newRow("own PIN, leading blank") << "Ab12" << mainPin << " Ab12" << false;
    QTest::newRow("own PIN, prefix") << "Ab12" << mainPin << "Ab1" << false;
    QTest::newRow("own PIN, main PIN code given") << "Ab12" << mainPin << mainPin << false;
    QTest::newRow("own PIN, nothing given") << "Ab12" << mainPin << "" << false;
}

void TestLaunchCenter::pinRule()
{
    QFETCH(QString, storedPin);
    QFETCH(QString, main);
    QFETCH(QString, given);
    QFETCH(bool, starts);
    configureRow(5, QStringLiteral("Player"), QStringLiteral("/usr/bin/player --loud"), storedPin);
    m_setup->setPinCode(main);

    const QStringList card = ask(*m_fakeCenter, QStringLiteral("5"), given, QStringLiteral("song"));
    if (starts) {
        QCOMPARE(card.value(10), launchedCard);
        QCOMPARE(m_recorder.starts, (QList<QStringList>{{QStringLiteral("/usr/bin/player"), QStringLiteral("--loud"),
                                                         QStringLiteral("song")}}));
    } else {
        QCOMPARE(card.value(10), invalidPinCard);
        QCOMPARE(card.value(11), QStringLiteral("<p>Invalid PIN code.<br/>"));
        QCOMPARE(card.value(12), backLine);
        QVERIFY(m_recorder.starts.isEmpty());
    }
    if (!given.trimmed().isEmpty())
        QVERIFY(!m_log->text().contains(given));
}

void TestLaunchCenter::invalidCommand_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("card");
    QTest::newRow("empty") << ""
                           << "" << invalidCommandCard;
    QTest::newRow("text") << "x" << mainPin << invalidCommandCard;
    QTest::newRow("out of range") << "8"
                                  << "" << invalidCommandCard;
    QTest::newRow("negative") << "-1"
                              << "" << invalidCommandCard;
    QTest::newRow("leading zero") << "01" << mainPin << invalidCommandCard;
    QTest::newRow("trailing blank") << "1 " << mainPin << invalidCommandCard;
    QTest::newRow("key-like text") << "1=x" << mainPin << invalidCommandCard;
    QTest::newRow("never configured") << "7"
                                      << "" << invalidCommandCard;
    QTest::newRow("title blank") << "3" << mainPin << invalidCommandCard;
    QTest::newRow("command blank") << "4"
                                   << "" << invalidCommandCard;
    QTest::newRow("command empty") << "6" << mainPin << invalidCommandCard;
    QTest::newRow("own PIN, wrong PIN") << "0" << mainPin << invalidPinCard;
    QTest::newRow("own PIN, right PIN") << "0"
                                        << "99" << invalidCommandCard;
}

void TestLaunchCenter::invalidCommand()
{
    QFETCH(QString, number);
    QFETCH(QString, pin);
    QFETCH(QString, card);
    configureRow(0, QStringLiteral("blank"), QStringLiteral("/bin/true"), QStringLiteral("99"));
    configureRow(1, QStringLiteral("Configured"), QStringLiteral("/bin/true"), QStringLiteral("blank"));
    configureRow(3, QStringLiteral("blank"), QStringLiteral("/bin/true"), QStringLiteral("blank"));
    configureRow(4, QStringLiteral("No command"), QStringLiteral("blank"), QString());
    configureRow(6, QStringLiteral("Empty command"), QString(), QString());

    const QStringList lines = ask(*m_fakeCenter, number, pin, QString());
    QCOMPARE(lines.value(10), card);
    if (card == invalidCommandCard)
        QCOMPARE(lines.value(11), QStringLiteral("<p>Invalid command.<br/>"));
    QCOMPARE(lines.value(12), backLine);
    QVERIFY(m_recorder.starts.isEmpty());
}

void TestLaunchCenter::failedStartIsReported_data()
{
    QTest::addColumn<QString>("program"); // in the test's folder when it starts with "/"
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "/missing/program"
                             << "No such file or directory";
    QTest::newRow("not executable") << "/plain.txt"
                                    << "Permission denied";
    QTest::newRow("directory") << "/"
                               << "Is a directory";
    QTest::newRow("not on the path") << "quillmoor-no-such-program"
                                     << "No such file or directory";
}

void TestLaunchCenter::failedStartIsReported()
{
    QFETCH(QString, program);
    QFETCH(QString, reason);
    if (program.startsWith(QLatin1Char('/')))
        program = m_env->path(program.mid(1));
    QFile plain(m_env->path(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    configureRow(1, QStringLiteral("Backup & <sync>"), QLatin1Char('"') + program + QStringLiteral("\" now"),
                 QStringLiteral("Zq93"));
    DetachedProcessStarter starter;
    LaunchCenter center(*m_setup, m_pins, starter);

    const QStringList card = ask(center, QStringLiteral("1"), QStringLiteral("Zq93"), QStringLiteral("p1"));
    QCOMPARE(card.value(10), notLaunchedCard);
    QCOMPARE(card.value(11), QStringLiteral("<p>Command: Backup &amp; &lt;sync&gt; could not be started.<br/>"));
    QCOMPARE(card.value(12), backLine);
    const QString log = m_log->text();
    QVERIFY2(log.contains(QStringLiteral("Command Backup & <sync> (") + program +
                          QStringLiteral(") could not be "
                                         "started: ") +
                          reason),
             qPrintable(log));
    QVERIFY(!log.contains(QStringLiteral("Zq93")));
}

void TestLaunchCenter::decksCompile_data()
{
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("card");
    QTest::newRow("launched") << mainPin << "0" << launchedCard;
    QTest::newRow("not launched") << mainPin << "1" << notLaunchedCard;
    QTest::newRow("invalid PIN") << "0000"
                                 << "0" << invalidPinCard;
    QTest::newRow("invalid command") << mainPin << "7" << invalidCommandCard;
}

// Every answer card is a deck that Kannel's WML compiler accepts, titles
// full of markup included.
void TestLaunchCenter::decksCompile()
{
    QFETCH(QString, pin);
    QFETCH(QString, number);
    QFETCH(QString, card);
    const QString tricky = QStringLiteral("Tom & Jerry's \"<b>\" 5$");
    configureRow(0, tricky, QStringLiteral("/bin/true"), QStringLiteral("blank"));
    configureRow(1, tricky, m_env->path(QStringLiteral("missing")), QStringLiteral("blank"));
    DetachedProcessStarter starter;
    LaunchCenter center(*m_setup, m_pins, starter);
    QCOMPARE(ask(center, number, pin, QString()).value(10), card);

    const QString compiler = QStringLiteral("/usr/lib/kannel/test/wml_tester");
    QVERIFY2(QFile::exists(compiler), "Kannel's wml_tester (kannel-extras) is missing");
    QProcess tester;
    tester.setProcessChannelMode(QProcess::MergedChannels);
    tester.start(compiler, {pagePath()});
    QVERIFY(tester.waitForFinished(10000));
    const QByteArray output = tester.readAll();
    QVERIFY2(tester.exitCode() == 0 && !output.contains("ERROR"), output.constData());
}

void TestLaunchCenter::pageFileErrorIsPassedOn()
{
    configureRow(0, QStringLiteral("Title"), QStringLiteral("/bin/true"), QStringLiteral("blank"));
    RequestContext request;
    QVERIFY_EXCEPTION_THROWN(m_fakeCenter->get_comd(request, QStringLiteral("0"),
                                                    m_env->path(QStringLiteral("no/such/dir/comd0.tmp")), mainPin,
                                                    QString()),
                             std::runtime_error);
    QVERIFY(m_recorder.starts.isEmpty());
}

QTEST_GUILESS_MAIN(TestLaunchCenter)
#include "test_launch_center.moc"
