// The default page directory and the not-supported card compile with Kannel's
// WML compiler, and the main menu links every dynamic path.
#include "deck_check.h"
#include "engine_harness.h"
#include "wml/wml_pages.h"

#include <QRegularExpression>

namespace {

const QString wmlTester = QStringLiteral("/usr/lib/kannel/test/wml_tester");

// The compiler's ERROR lines for a deck (it exits 0 either way).
QStringList compileErrors(const QString& deck)
{
    if (!QFileInfo(wmlTester).isExecutable())
        qFatal("%s is missing: install kannel-extras (scripts/packages/test.txt)", qPrintable(wmlTester));
    QProcess compiler;
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    compiler.start(wmlTester, {deck});
    if (!compiler.waitForFinished(10000))
        return {QStringLiteral("wml_tester did not finish")};
    QStringList errors;
    const QString output = QString::fromLocal8Bit(compiler.readAll());
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("ERROR")))
            errors << line;
    }
    if (!output.contains(QLatin1String("wml_compile returned: 0")))
        errors << QStringLiteral("no successful compile reported");
    return errors;
}

} // namespace

class SiteDecksTest : public QObject
{
    Q_OBJECT
private slots:
    void mainMenuCompiles();
    void mainMenuLinksEveryDynamicPath();
    void buildPlacesSiteBesideTheProgram();
    void notSupportedCardCompiles();
};

void SiteDecksTest::mainMenuCompiles()
{
    const QString deck = qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/site/index.wml");
    QVERIFY(QFile::exists(deck));
    QFile file(deck);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY_WELL_FORMED_DECK(file.readAll());
    QCOMPARE(compileErrors(deck), QStringList());
}

void SiteDecksTest::mainMenuLinksEveryDynamicPath()
{
    QFile deck(qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/site/index.wml"));
    QVERIFY(deck.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(deck.readAll());
    QVERIFY(text.startsWith("<?xml version=\"1.0\"?>\r\n<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" "
                            "\"http://www.wapforum.org/DTD/wml_1.1.xml\">\r\n<wml>"));
    // Every route of the table that answers a card; the picture is shown by the decks that want it.
    for (const Route& route : wmlRoutes) {
        if (route.picture)
            continue;
        const QString path = QLatin1Char('/') + QLatin1String(route.name);
        const QRegularExpression link("<a href=\"" + QRegularExpression::escape(path) + "\">([^<]{1,14})</a>");
        QVERIFY2(link.match(text).hasMatch(), route.name);
    }
}

void SiteDecksTest::buildPlacesSiteBesideTheProgram()
{
    QFile source(qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/site/index.wml"));
    QFile placed(qEnvironmentVariable("QUILLMOOR_BIN_DIR") + QStringLiteral("/site/index.wml"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QVERIFY(placed.open(QIODevice::ReadOnly));
    QCOMPARE(placed.readAll(), source.readAll());
}

void SiteDecksTest::notSupportedCardCompiles()
{
    EngineHarness harness;
    harness.writeSiteFile("a.png", "PNG");
    QVERIFY(harness.get("/a.png", {"-H", "Accept: text/vnd.wap.wml"}).contains("not supported"));
    QFile file(harness.sitePath("nosupport.wml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY_WELL_FORMED_DECK(file.readAll());
    QCOMPARE(compileErrors(harness.sitePath("nosupport.wml")), QStringList());
}

QTEST_GUILESS_MAIN(SiteDecksTest)
#include "test_site_decks.moc"
