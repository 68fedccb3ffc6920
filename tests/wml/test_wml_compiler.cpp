// Every deck that the cards and the mailbox handler write compiles in
// Kannel's WML compiler, also when the settings hold characters that XML
// or WML treat specially.

#include "wml_fixture.h"

#include <QProcess>
#include <QtTest>

class TestWmlCompiler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void compiles_data();
    void compiles();
    void compilerFindsMalformedDecks();

private:
    // The compiler's complaints about a deck; empty when it compiled.
    QString compilerErrors(const QString& path);
};

namespace {

const QString compiler = QStringLiteral("/usr/lib/kannel/test/wml_tester");

const QByteArray trickySettings = "[Main]\n"
                                  "CMD_Title_0=Tom & Jerry's <show>\n"
                                  "CMD_Command_0=/usr/bin/true\n"
                                  "CMD_Title_3=Costs 5$ \"now\"\n"
                                  "CMD_Command_3=/usr/bin/true\n"
                                  "CMD_Title_5=Grüße\x01\n"
                                  "CMD_Command_5=/usr/bin/true\n"
                                  "POP3_Title_1=A&B <mail>\n"
                                  "POP3_Server_1=pop.example\n"
                                  "POP3_User_1=ann\n"
                                  "POP3_Pass_1=pw\n"
                                  "POP3_PIN_1=1234\n";

} // namespace

void TestWmlCompiler::initTestCase()
{
    QVERIFY2(QFileInfo(compiler).isExecutable(),
             "Kannel's WML compiler is missing: install the Debian package kannel-extras");
}

QString TestWmlCompiler::compilerErrors(const QString& path)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(compiler, {path});
    if (!run.waitForFinished(20000))
        return QStringLiteral("the compiler did not finish");
    QStringList errors;
    const QStringList output = QString::fromUtf8(run.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : output) {
        if (line.contains(QLatin1String("ERROR:")) || line.contains(QLatin1String("PANIC:")))
            errors << line;
    }
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        errors << QStringLiteral("exit code %1").arg(run.exitCode());
    return errors.join(QLatin1Char('\n'));
}

void TestWmlCompiler::compiles_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("configured");
    const QStringList cards{"oabt", "comd", "pop3", "acal", "atsk",  "acon",        "anot",      "ocal",
                            "otsk", "onot", "ocon", "oeml", "oconB", "Invalid PIN", "error card"};
    for (const QString& card : cards) {
        QTest::newRow(qPrintable(card + QStringLiteral(", nothing configured"))) << card << false;
        QTest::newRow(qPrintable(card + QStringLiteral(", tricky settings"))) << card << true;
    }
}

void TestWmlCompiler::compiles()
{
    QFETCH(QString, card);
    QFETCH(bool, configured);
    PagesFixture fixture;
    if (configured)
        fixture.env.writeSettings(trickySettings);
    // The mailbox handler's own card, for a PIN that the account refuses, and
    // the card that takes the place of a list that failed part-way.
    const bool invalidPin = card == QLatin1String("Invalid PIN");
    const bool errorCard = card == QLatin1String("error card");
    const QString page = PagesFixture::cardPage(invalidPin  ? QStringLiteral("pop3")
                                                : errorCard ? QStringLiteral("oeml")
                                                            : card,
                                                1);
    if (errorCard) {
        fixture.routines.behaviour = FakeRoutines::Behaviour::WriteThenThrow;
        fixture.buildCard(QStringLiteral("oeml"), 1);
    } else if (invalidPin) {
        QString pageFile = page;
        fixture.pages.ServeMailbox(1, pageFile, QStringLiteral("caltp=1&pin=9999"));
    } else {
        fixture.buildCard(card, 1);
    }
    QVERIFY(fixture.exists(page));
    QVERIFY(fixture.bytes(page).endsWith("</wml>\r\n"));
    QVERIFY_WELL_FORMED_DECK(fixture.bytes(page));
    const QString errors = compilerErrors(fixture.path(page));
    QVERIFY2(errors.isEmpty(), qPrintable(errors + QStringLiteral("\n") + QString::fromUtf8(fixture.bytes(page))));
}

void TestWmlCompiler::compilerFindsMalformedDecks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.wml"));
    QFile bad(path);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("<?xml version=\"1.0\"?>\r\n<wml><card id=\"a\" title=\"Tom & Jerry\"><p>x</p></card></wml>\r\n");
    bad.close();
    QVERIFY(!compilerErrors(path).isEmpty());
}

QTEST_GUILESS_MAIN(TestWmlCompiler)
#include "test_wml_compiler.moc"
