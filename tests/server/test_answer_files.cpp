// The file that answers a request is the one the path checks allowed. A path
// through a link is resolved and checked, then opened without following a
// link: this test's realpath() swaps a link in right after the resolution, as
// another program could, and the swapped-in file is never answered.
#include "engine_harness.h"

#include <dlfcn.h>

namespace {

// While set, the resolution of a path ending in swapAfterResolving runs swapLink before it returns.
QByteArray swapAfterResolving;
std::function<void()> swapLink;

} // namespace

extern "C" char* realpath(const char* path, char* resolved)
{
    using Realpath = char* (*)(const char*, char*);
    static const auto system = reinterpret_cast<Realpath>(::dlsym(RTLD_NEXT, "realpath"));
    char* result = system(path, resolved);
    if (!swapAfterResolving.isEmpty() && QByteArray(path).endsWith(swapAfterResolving) && swapLink) {
        swapAfterResolving.clear();
        swapLink();
    }
    return result;
}

class AnswerFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void linkSwappedInAfterTheChecksIsRefused();
    void pathThroughALinkIsAnswered();
    void storeFolderNamedByAnotherProgramIsNeverAnswered();
};

// site/docs links to site/real; once the path is resolved, site/real becomes a
// link to the store, where a file of the same name holds private data.
void AnswerFilesTest::linkSwappedInAfterTheChecksIsRefused()
{
    EngineHarness harness;
    QVERIFY(QDir().mkpath(harness.sitePath("real")));
    harness.writeSiteFile("real/a.wml", "public");
    QVERIFY(QFile::link(harness.sitePath("real"), harness.sitePath("docs")));
    const QString store = harness.env.path("pim");
    QVERIFY(QDir().mkpath(store));
    QFile secret(store + "/a.wml");
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("private");
    secret.close();
    swapAfterResolving = "/docs/a.wml";
    swapLink = [&] {
        QVERIFY(QFile::rename(harness.sitePath("real"), harness.sitePath("real-before")));
        QVERIFY(QFile::link(store, harness.sitePath("real")));
    };
    const QByteArray answer = harness.get("/docs/a.wml");
    swapLink = nullptr;
    QVERIFY(swapAfterResolving.isEmpty());
    QCOMPARE(answer, notFoundHeaders());
    QCOMPARE(harness.loggedCount("Sending"), 0);
}

void AnswerFilesTest::pathThroughALinkIsAnswered()
{
    EngineHarness harness;
    QVERIFY(QDir().mkpath(harness.sitePath("real")));
    harness.writeSiteFile("real/a.wml", "public");
    QVERIFY(QFile::link(harness.sitePath("real"), harness.sitePath("docs")));
    QCOMPARE(harness.get("/docs/a.wml"), okHeaders("text/vnd.wap.wml", 6) + "public");
    QCOMPARE(harness.get("/real/a.wml"), okHeaders("text/vnd.wap.wml", 6) + "public");
}

// The program's own files are resolved once and kept current: another
// program that edits the settings file in place and names a folder of the
// page directory as a store folder protects it from the next request on.
void AnswerFilesTest::storeFolderNamedByAnotherProgramIsNeverAnswered()
{
    EngineHarness harness;
    QVERIFY(QDir().mkpath(harness.sitePath("mail")));
    harness.writeSiteFile("mail/1.eml", "private");
    QCOMPARE(harness.get("/mail/1.eml", {"-H", "Accept: */*"}), okHeaders("application/octet-stream", 7) + "private");
    harness.env.writeSettings(harness.env.settingsText() + "[Store]\r\nInbox=" + harness.sitePath("mail").toUtf8() +
                              "\r\n");
    QCOMPARE(harness.get("/mail/1.eml", {"-H", "Accept: */*"}), notFoundHeaders());
}

QTEST_GUILESS_MAIN(AnswerFilesTest)
#include "test_answer_files.moc"
