// The manual page as man and the Debian tools read it: formatted without a
// warning, with a whatis line, naming every option the program takes and the
// version of this build; the installed page is the source compressed.
#include "program_session.h"
#include "version.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString sourcePage()
{
    return qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + "/data/quillmoor_wap.1";
}

// The page as `man ./quillmoor_wap.1` shows it on a terminal of 80 columns.
CommandRun formatted()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MANWIDTH", "80");
    environment.insert("LC_ALL", "C.UTF-8");
    return runCommand("man", {"--warnings", "--encoding=UTF-8", "--pager=cat", "--local-file", sourcePage()},
                      environment);
}

} // namespace

class ManualPageTest : public QObject
{
    Q_OBJECT
private slots:
    void formatsWithoutWarnings();
    void namesEveryOptionOfTheProgram();
    void installedPageIsTheSource();
};

void ManualPageTest::formatsWithoutWarnings()
{
    const CommandRun page = formatted();
    QVERIFY2(page.finished && page.exitCode == 0, page.report.constData());
    QVERIFY2(page.errors.isEmpty(), page.errors.constData());
    for (const char* section :
         {"\nNAME\n", "\nSYNOPSIS\n", "\nOPTIONS\n", "\nSETTINGS\n", "\nFILES\n", "\nSIGNALS\n", "\nEXIT STATUS\n"})
        QVERIFY2(page.output.contains(section), section);
    QVERIFY(page.output.contains(QByteArray("Quillmoor WAP Server ") + QUILLMOOR_VERSION_TEXT));

    const CommandRun whatis = runCommand("lexgrog", {sourcePage()});
    QVERIFY2(whatis.finished && whatis.exitCode == 0, whatis.report.constData());
    QVERIFY2(whatis.output.contains(": \"quillmoor_wap - "), whatis.output.constData());
}

void ManualPageTest::namesEveryOptionOfTheProgram()
{
    const CommandRun help = runCommand(builtProgram(), {"--help"});
    QVERIFY2(help.finished && help.exitCode == 0, help.report.constData());
    static const QRegularExpression option("(?:^|\\s)(-{1,2}[a-z][a-z-]*)");
    const QByteArray page = formatted().output;
    int named = 0;
    for (auto match = option.globalMatch(QString::fromUtf8(help.output)); match.hasNext(); ++named) {
        const QString name = match.next().captured(1);
        QVERIFY2(page.contains(" " + name.toUtf8()), qPrintable(name + " is not in the manual page"));
    }
    QVERIFY(named >= 6);
}

void ManualPageTest::installedPageIsTheSource()
{
    const CommandRun unpacked =
        runCommand("gzip", {"-dc", qEnvironmentVariable("QUILLMOOR_BUILD_DIR") + "/data/quillmoor_wap.1.gz"});
    QVERIFY2(unpacked.finished && unpacked.exitCode == 0, unpacked.report.constData());
    QFile source(sourcePage());
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(unpacked.output, source.readAll());
}

QTEST_GUILESS_MAIN(ManualPageTest)
#include "test_manual_page.moc"
