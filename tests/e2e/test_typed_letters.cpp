// What a phone types beyond ASCII, through the running server: the adding
// forms take UTF-8 (escaped or raw) and Windows-1252 bytes, the files say so
// in UTF-8, khard, todoman and khal show the letters that were typed, and the
// phone finds them again.
#include "deck_check.h"
#include "phone_routes.h"
#include "pim_peers.h"
#include "running_server.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

class TestTypedLetters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void contactReadsBackInKhard();
    void taskReadsBackInTodoman();
    void meetingReadsBackInKhal();
    void noteKeepsItsTitle();

private:
    // The deck that the server answers, checked well-formed; empty on failure.
    QByteArray fetch(const QByteArray& target, const QByteArray& postBody = {});
    // The text of the one file of a store folder holding the text.
    QString savedFileHolding(const QString& kind, const QString& text) const;

    std::unique_ptr<RunningServer> m_server;
    std::unique_ptr<PimPeers> m_peers;
    const QByteArray m_pin = PhonePins::pinCode.toLatin1();
};

void TestTypedLetters::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty(),
             "curl is missing: install the Debian package curl");
    m_server = std::make_unique<RunningServer>();
    const QString failure = m_server->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_peers = std::make_unique<PimPeers>(m_server->path(QStringLiteral("peers")), m_server->storeFolder("calendar"),
                                         m_server->storeFolder("contacts"), m_server->storeFolder("tasks"),
                                         QString::fromUtf8(QTimeZone::systemTimeZoneId()));
}

void TestTypedLetters::cleanupTestCase()
{
    m_peers.reset();
    if (m_server)
        QVERIFY2(m_server->stop().isEmpty(), "the server did not stop cleanly");
}

QByteArray TestTypedLetters::fetch(const QByteArray& target, const QByteArray& postBody)
{
    QStringList arguments{"--noproxy",  "*",  "--silent", "--show-error",
                          "--max-time", "60", "--header", "Accept: text/vnd.wap.wml"};
    if (!postBody.isEmpty()) {
        const QString form = m_server->path(QStringLiteral("typed.form"));
        QFile file(form);
        if (!file.open(QIODevice::WriteOnly) || file.write(postBody) != postBody.size())
            return {};
        arguments << QStringLiteral("--data-binary") << QLatin1Char('@') + form;
    }
    arguments << m_server->url(target);
    QProcess curl;
    curl.start(QStringLiteral("curl"), arguments);
    if (!curl.waitForFinished(90000) || curl.exitCode() != 0)
        return {};
    const QByteArray deck = curl.readAllStandardOutput();
    return deckProblem(deck).isEmpty() ? deck : QByteArray();
}

QString TestTypedLetters::savedFileHolding(const QString& kind, const QString& text) const
{
    QStringList holding;
    for (const QFileInfo& file : QDir(m_server->storeFolder(kind)).entryInfoList(QDir::Files)) {
        QFile item(file.filePath());
        if (item.open(QIODevice::ReadOnly)) {
            const QString content = QString::fromUtf8(item.readAll());
            if (content.contains(text))
                holding << content;
        }
    }
    return holding.size() == 1 ? holding.first() : QString();
}

void TestTypedLetters::contactReadsBackInKhard()
{
    const QByteArray added =
        fetch("/acon?caltp=%E5%B1%B1%E7%94%B0%20%E5%A4%AA%E9%83%8E&dat=K%C3%A4se%20%E2%82%AC&eml=&hom="
              "0301&bus=&pag=&pin=" +
              m_pin);
    QVERIFY2(added.contains("The contact has been added in your list."), added.constData());
    const QString file = savedFileHolding(QStringLiteral("contacts"), QStringLiteral("山田"));
    QVERIFY2(file.contains(QStringLiteral("ORG:Käse €")), qPrintable(file));
    const QString khard = m_peers->khard({"list", "--parsable"});
    QVERIFY2(khard.contains(QStringLiteral("山田")), qPrintable(khard));
    const QByteArray found = fetch("/ocon?caltp=%E5%B1%B1");
    QVERIFY2(found.contains("山田"), found.constData());
    const QByteArray raw = fetch("/ocon", "caltp=\xE5\xA4\xAA\xE9\x83\x8E");
    QVERIFY2(raw.contains("山田"), raw.constData());
}

void TestTypedLetters::taskReadsBackInTodoman()
{
    const QByteArray added = fetch("/atsk", "caltp=M\xFCller anrufen&dat=5%80 f\xFCr K\xE4se&pin=" + m_pin);
    QVERIFY2(added.contains("The task has been added in your list."), added.constData());
    QJsonObject task;
    for (const QJsonValue& value : m_peers->todomanTasks())
        if (value.toObject().value(QStringLiteral("summary")).toString() == QStringLiteral("Müller anrufen"))
            task = value.toObject();
    QVERIFY(!task.isEmpty());
    QCOMPARE(task.value(QStringLiteral("description")).toString(), QStringLiteral("5€ für Käse"));
    const QByteArray listed = fetch("/otsk");
    QVERIFY2(listed.contains("Müller anrufen"), listed.constData());
}

void TestTypedLetters::meetingReadsBackInKhal()
{
    const QDate tomorrow = m_server->today.addDays(1);
    const QByteArray added =
        fetch("/acal?caltp=K%C3%A4se%20%F0%9F%A7%80%20%C3%85sa&dat=" +
              tomorrow.toString(QStringLiteral("yyMMdd")).toLatin1() + "&tim=1000&dur=60&rem=10&pin=" + m_pin);
    QVERIFY2(added.contains("The meeting has been added in your list."), added.constData());
    const QStringList day = m_peers->khalDay(tomorrow.toString(Qt::ISODate), QStringLiteral("{start-time} {title}"));
    QVERIFY2(day.contains(QStringLiteral("10:00 Käse 🧀 Åsa")), qPrintable(day.join('\n')));
    const QByteArray shown = fetch("/ocal?caltp=D&dat=" + tomorrow.toString(QStringLiteral("MM/dd")).toLatin1());
    QVERIFY2(shown.contains("Käse 🧀 Åsa"), shown.constData());
}

// The title stays the title for other programs (SUMMARY), the text follows
// it, and the phone reads the note back as it was typed.
void TestTypedLetters::noteKeepsItsTitle()
{
    const QByteArray added = fetch("/anot", "caltp=\xC3\x85ngstr\xC3\xB6m&dat=%D0%98%D0%B2%D0%B0%D0%BD&pin=" + m_pin);
    QVERIFY2(added.contains("The note has been added in your list."), added.constData());
    const QString file = savedFileHolding(QStringLiteral("notes"), QStringLiteral("Ångström"));
    QVERIFY2(file.contains(QStringLiteral("SUMMARY:Ångström")) && file.contains(QStringLiteral("DESCRIPTION:Иван")),
             qPrintable(file));
    const QByteArray listed = fetch("/onot");
    QVERIFY2(listed.contains("Ångström"), listed.constData());
}

QTEST_GUILESS_MAIN(TestTypedLetters)
#include "test_typed_letters.moc"
