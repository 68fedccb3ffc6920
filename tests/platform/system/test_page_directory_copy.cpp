// The owner's copy of the installed page directory after an upgrade of the
// installed one: new files come in, unedited files follow the installed
// version, edited and removed files stand, and a kept file is logged once.
#include "base/event_log.h"
#include "platform/system/page_directory_copy.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString keptLine = QStringLiteral("Kept the edited page file ");

// An installed page directory, the owner's copy of it and the ledger, with
// the program's log.
struct Upgrade
{
    Upgrade() { setEventLog(&log); }
    ~Upgrade() { setEventLog(nullptr); }
    QString installed(const QString& name = QString()) const { return root.filePath("installed/" + name); }
    QString copy(const QString& name = QString()) const { return root.filePath("copy/" + name); }
    QString ledger() const { return root.filePath("state/page_directory_checksums.json"); }
    void update() const { PageDirectoryCopy::update(installed(), copy(), ledger()); }
    int keptLines() const { return log.text().count(keptLine); }

    QTemporaryDir root;
    EventLog log;
};

} // namespace

class PageDirectoryCopyTest : public QObject
{
    Q_OBJECT
private slots:
    void firstStartCopiesEverything();
    void upgrade_data();
    void upgrade();
    void keptFileIsLoggedOncePerInstalledVersion();
};

void PageDirectoryCopyTest::firstStartCopiesEverything()
{
    Upgrade machine;
    writeWholeFile(machine.installed("index.wml"), "menu");
    writeWholeFile(machine.installed("img/logo.wbmp"), "logo");
    machine.update();
    QCOMPARE(fileOrMissing(machine.copy("index.wml")), QByteArray("menu"));
    QCOMPARE(fileOrMissing(machine.copy("img/logo.wbmp")), QByteArray("logo"));
    const QJsonObject ledger = QJsonDocument::fromJson(fileOrMissing(machine.ledger())).object();
    QCOMPARE(ledger.keys(), (QStringList{"img/logo.wbmp", "index.wml"}));
    QCOMPARE(machine.keptLines(), 0);
}

void PageDirectoryCopyTest::upgrade_data()
{
    // What the owner did to the copy of version 1, whether the ledger of that
    // copy is there (a copy made by a version that kept none), what version 2
    // installs, and what the owner's copy then holds.
    QTest::addColumn<QByteArray>("owner");
    QTest::addColumn<bool>("ledgerKept");
    QTest::addColumn<QByteArray>("installed");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("keptLines");
    QTest::newRow("unedited, installed changed")
        << QByteArray("v1") << true << QByteArray("v2") << QByteArray("v2") << 0;
    QTest::newRow("edited, installed changed")
        << QByteArray("mine") << true << QByteArray("v2") << QByteArray("mine") << 1;
    QTest::newRow("edited, installed unchanged")
        << QByteArray("mine") << true << QByteArray("v1") << QByteArray("mine") << 0;
    QTest::newRow("removed, installed changed")
        << QByteArray("missing") << true << QByteArray("v2") << QByteArray("missing") << 0;
    QTest::newRow("edited to the new version") << QByteArray("v2") << true << QByteArray("v2") << QByteArray("v2") << 0;
    QTest::newRow("no ledger, unchanged") << QByteArray("v1") << false << QByteArray("v1") << QByteArray("v1") << 0;
    // Nothing tells an old installed version from an edit: the owner's stands.
    QTest::newRow("no ledger, installed changed")
        << QByteArray("v1") << false << QByteArray("v2") << QByteArray("v1") << 1;
}

void PageDirectoryCopyTest::upgrade()
{
    QFETCH(QByteArray, owner);
    QFETCH(bool, ledgerKept);
    QFETCH(QByteArray, installed);
    QFETCH(QByteArray, result);
    QFETCH(int, keptLines);
    Upgrade machine;
    writeWholeFile(machine.installed("index.wml"), "v1");
    machine.update();
    if (owner == "missing")
        QVERIFY(QFile::remove(machine.copy("index.wml")));
    else
        writeWholeFile(machine.copy("index.wml"), owner);
    if (!ledgerKept)
        QVERIFY(QFile::remove(machine.ledger()));

    writeWholeFile(machine.installed("index.wml"), installed);
    writeWholeFile(machine.installed("cards/new.wml"), "new");
    machine.update();
    QCOMPARE(fileOrMissing(machine.copy("index.wml")), result);
    QCOMPARE(fileOrMissing(machine.copy("cards/new.wml")), QByteArray("new"));
    QCOMPARE(machine.keptLines(), keptLines);

    // A later start with nothing new changes nothing and logs nothing more.
    QFile::remove(machine.copy("cards/new.wml"));
    machine.update();
    QCOMPARE(fileOrMissing(machine.copy("index.wml")), result);
    QCOMPARE(fileOrMissing(machine.copy("cards/new.wml")), QByteArray("missing"));
    QCOMPARE(machine.keptLines(), keptLines);
}

void PageDirectoryCopyTest::keptFileIsLoggedOncePerInstalledVersion()
{
    Upgrade machine;
    writeWholeFile(machine.installed("cards/index.wml"), "v1");
    machine.update();
    writeWholeFile(machine.copy("cards/index.wml"), "mine");
    writeWholeFile(machine.installed("cards/index.wml"), "v2");
    machine.update();
    machine.update();
    QCOMPARE(machine.keptLines(), 1);
    QVERIFY2(machine.log.text().contains(keptLine + "cards/index.wml of " + machine.root.filePath("copy") +
                                         ": its installed version changed (" + machine.installed("cards/index.wml") +
                                         ")"),
             qPrintable(machine.log.text()));
    writeWholeFile(machine.installed("cards/index.wml"), "v3");
    machine.update();
    QCOMPARE(machine.keptLines(), 2);
    QCOMPARE(fileOrMissing(machine.copy("cards/index.wml")), QByteArray("mine"));
}

QTEST_GUILESS_MAIN(PageDirectoryCopyTest)
#include "test_page_directory_copy.moc"
