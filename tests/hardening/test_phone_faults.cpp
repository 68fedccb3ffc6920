// Phones that misbehave, a store that changes under a request, a page
// directory that goes away: the server answers the other phones, the phone
// concerned gets what it asked for or a clear answer, nothing saved is lost.
#include "platform/system/file_table.h"
#include "program_harness.h"

#include <QtTest>

#include <unistd.h>

namespace {

const QByteArray incompleteRequest = "GET /index.wml HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\n";

std::unique_ptr<QTcpSocket> openPhone(int port)
{
    auto phone = std::make_unique<QTcpSocket>();
    phone->connectToHost(QHostAddress::LocalHost, quint16(port));
    phone->waitForConnected(5000);
    return phone;
}

QByteArray bigContent(int size)
{
    QByteArray content(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        content[i] = char('a' + i % 26);
    return content;
}

} // namespace

class TestPhoneFaults : public QObject
{
    Q_OBJECT

private slots:
    void unfinishedRequestsAreDroppedAfterSixtySeconds();
    void phoneClosesWhileTheAnswerIsSent();
    void phoneClosesWhileItSendsItsRequest();
    void phoneThatStopsReading();
    void storeChangesBetweenListAndDetail_data();
    void storeChangesBetweenListAndDetail();
    void pageDirectoryMissing();
    void pageFileCannotBeWritten();
    void pageDirectoryNotWritable();

private:
    void requireOthersServed(ProgramHarness& program, int count = 3);
};

void TestPhoneFaults::requireOthersServed(ProgramHarness& program, int count)
{
    for (int i = 0; i < count; ++i) {
        QVERIFY(isDeck(program.get("/index.wml")));
        QVERIFY(isDeck(program.get("/ocal?caltp=D&dat=12/17"), QStringLiteral("Online Calendar")));
    }
}

void TestPhoneFaults::unfinishedRequestsAreDroppedAfterSixtySeconds()
{
    ProgramHarness program;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 10; ++i) {
        idle.push_back(openPhone(program.port));
        idle.back()->write(incompleteRequest);
    }
    QTRY_COMPARE_WITH_TIMEOUT(program.server().connections().incompleteRequests(), 10, 5000);
    QCOMPARE(int(program.server().connections().ActiveClients()), 0);
    program.env.clock.advance(30);
    requireOthersServed(program);
    program.env.clock.advance(29);
    QCOMPARE(program.server().connections().incompleteRequests(), 10);
    program.env.clock.advance(1);
    QCOMPARE(program.loggedCount(QStringLiteral("No complete request within 60 seconds")), 10);
    QCOMPARE(program.server().connections().incompleteRequests(), 0);
    for (const auto& phone : idle) {
        QTRY_COMPARE_WITH_TIMEOUT(phone->state(), QAbstractSocket::UnconnectedState, 5000);
        QVERIFY(phone->readAll().isEmpty());
    }
    requireOthersServed(program);
}

void TestPhoneFaults::phoneClosesWhileTheAnswerIsSent()
{
    ProgramHarness program;
    const QByteArray big = bigContent(8 * 1024 * 1024);
    program.writeFile(program.site() + QStringLiteral("big.wml"), big);
    for (int round = 0; round < 3; ++round) {
        auto phone = openPhone(program.port);
        phone->write(ProgramHarness::getRequest("/big.wml"));
        QByteArray received;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         received += phone->readAll();
                         return received.size() > 100000;
                     },
                     5000),
                 received.left(300).constData());
        phone->abort();
        requireOthersServed(program, 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(program.server().connections().ActiveClients()), 0, 5000);
    QCOMPARE(FileTable::openCount(), 0);
    QCOMPARE(program.loggedCount(QStringLiteral("Finished sending data")), 6);
    QCOMPARE(bodyOf(program.get("/big.wml")), big);
}

void TestPhoneFaults::phoneClosesWhileItSendsItsRequest()
{
    ProgramHarness program;
    for (const QByteArray& piece : {QByteArray("GET /oc"), QByteArray("POST /anot HTTP/1.1\r\n"), incompleteRequest}) {
        auto phone = openPhone(program.port);
        phone->write(piece);
        QVERIFY(phone->waitForBytesWritten(5000));
        QTest::qWait(20);
        phone->abort();
        requireOthersServed(program, 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(program.server().connections().ActiveClients()), 0, 5000);
    QVERIFY(program.pageFiles().isEmpty());
}

// The answer fills the socket buffers; the phone reads nothing for a long
// time. The others are answered meanwhile; after 60 seconds it is dropped.
void TestPhoneFaults::phoneThatStopsReading()
{
    ProgramHarness program;
    program.writeFile(program.site() + QStringLiteral("big.wml"), bigContent(32 * 1024 * 1024));
    auto stalled = openPhone(program.port);
    stalled->setReadBufferSize(4096);
    stalled->write(ProgramHarness::getRequest("/big.wml"));
    QVERIFY(
        QTest::qWaitFor([&] { return program.loggedCount(QStringLiteral("WOULDBLOCK error occurred")) > 0; }, 5000));
    requireOthersServed(program, 5);
    program.env.clock.advance(59);
    requireOthersServed(program, 1);
    QCOMPARE(program.loggedCount(QStringLiteral("The phone took no data for 60 seconds")), 0);
    program.env.clock.advance(61);
    QCOMPARE(program.loggedCount(QStringLiteral("The phone took no data for 60 seconds")), 1);
    QCOMPARE(int(program.server().connections().ActiveClients()), 0);
    QCOMPARE(FileTable::openCount(), 0);
    requireOthersServed(program, 1);
}

void TestPhoneFaults::storeChangesBetweenListAndDetail_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("detail");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");
    struct Kind
    {
        const char* name;
        const char* list;
        const char* detail;
        const char* folder;
        const char* title;
    };
    const Kind kinds[] = {
        {"contact", "/ocon?caltp=", "/ocon?contp=2", "contacts", "Online Contacts"},
        {"task", "/otsk", "/otsk?contp=2", "tasks", "Zorbel Tasks"},
        {"note", "/onot", "/onot?contp=1", "notes", "Zorbel Notes"},
        {"mail", "/oeml", "/oeml?contp=1", "inbox/new", "Zorbel E-mails"},
    };
    for (const char* change : {"removed", "garbled", "emptied"}) {
        for (const Kind& kind : kinds)
            QTest::addRow("%s %s", kind.name, change)
                << QByteArray(kind.list) << QByteArray(kind.detail) << QString::fromLatin1(kind.folder)
                << QString::fromLatin1(change) << QString::fromLatin1(kind.title);
    }
    QTest::addRow("mail read meanwhile") << QByteArray("/oeml") << QByteArray("/oeml?contp=1")
                                         << QStringLiteral("inbox/new") << QStringLiteral("read")
                                         << QStringLiteral("Zorbel E-mails");
}

void TestPhoneFaults::storeChangesBetweenListAndDetail()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, detail);
    QFETCH(QString, folder);
    QFETCH(QString, change);
    QFETCH(QString, title);
    ProgramHarness program;
    QVERIFY(isDeck(program.get(list)));
    QDir dir(program.store(folder));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    const QString changed = dir.filePath(files.first());
    if (change == QLatin1String("removed"))
        QVERIFY(QFile::remove(changed));
    else if (change == QLatin1String("read"))
        QVERIFY(QFile::rename(changed, program.store(QStringLiteral("inbox/cur/")) + files.first() + ":2,S"));
    else
        program.writeFile(changed,
                          change == QLatin1String("garbled") ? QByteArray("\x01\xff garbage\r\n\r\n") : QByteArray());
    QMap<QString, QByteArray> before = program.storeContent();

    for (const QByteArray& path : {detail, QByteArray(detail).replace("contp=", "contp=9"), detail})
        QVERIFY2(isDeck(program.get(path), title), path.constData());
    QVERIFY(isDeck(program.get(list)));
    requireOthersServed(program, 1);
    QCOMPARE(program.storeContent(), before);
    QVERIFY(program.pageFiles().isEmpty());
}

void TestPhoneFaults::pageDirectoryMissing()
{
    ProgramHarness program;
    QVERIFY(QDir(program.site()).removeRecursively());
    for (const char* path : {"/index.wml", "/ocal?caltp=D&dat=12/17", "/oabt", "/ocon?caltp=", "/atsk"})
        QVERIFY2(program.get(path).startsWith("HTTP/1.1 404 Not found\r\n"), path);
    QVERIFY(program.loggedCount(QStringLiteral("the page file cannot be created")) > 0);
    QVERIFY(QDir().mkpath(program.site()));
    QVERIFY(QFile::copy(qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/site/index.wml"),
                        program.site() + QStringLiteral("index.wml")));
    requireOthersServed(program, 1);
    QCOMPARE(int(program.server().connections().ActiveClients()), 0);
}

// A page file that cannot be made (its name is taken by a folder): the
// request is answered 404, the folder and everything else stays.
void TestPhoneFaults::pageFileCannotBeWritten()
{
    ProgramHarness program;
    for (int index = 1; index <= 3; ++index)
        for (const char* route : {"ocal", "oabt", "ocon"})
            QVERIFY(QDir().mkpath(program.site() + QLatin1String(route) + QString::number(index) + ".tmp/kept"));
    for (const char* path : {"/ocal?caltp=D&dat=12/17", "/oabt", "/ocon?caltp=", "/ocon?contp=1"}) {
        const QByteArray answer = program.get(path);
        QVERIFY2(answer.startsWith("HTTP/1.1 404 Not found\r\n"), answer.left(200).constData());
    }
    QVERIFY(QFileInfo(program.site() + QStringLiteral("ocal1.tmp/kept")).isDir());
    QVERIFY(isDeck(program.get("/index.wml")));
    QVERIFY(isDeck(program.get("/otsk"), QStringLiteral("Zorbel tasks")));
    QCOMPARE(int(program.server().connections().ActiveClients()), 0);
}

void TestPhoneFaults::pageDirectoryNotWritable()
{
    if (::geteuid() == 0)
        QSKIP("running as root: a folder's permissions do not stop root from writing (pageFileCannotBeWritten covers "
              "it)");
    ProgramHarness program;
    QVERIFY(QFile::setPermissions(program.site(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY(program.get("/ocal?caltp=D&dat=12/17").startsWith("HTTP/1.1 404 Not found\r\n"));
    QVERIFY(isDeck(program.get("/index.wml")));
    QVERIFY(QFile::setPermissions(program.site(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    requireOthersServed(program, 1);
}

QTEST_GUILESS_MAIN(TestPhoneFaults)
#include "test_phone_faults.moc"
