#include "reader_harness.h"

#include "client_slots_for_tests.h"
#include "deck_check.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

QStringList deckClosing()
{
    return {QStringLiteral("<a href=\"/oabt\">About</a><br/>"), QStringLiteral(" </p>"), QStringLiteral("</card>"),
            QStringLiteral("</wml>")};
}

QStringList listDeck(const QStringList& lines)
{
    return QStringList{QStringLiteral("<p><i>Remote mailboxes</i><br/>")}
           << lines << QStringLiteral(" <a href=\"/\">Main</a> ") << deckClosing();
}

QStringList mailDeck(const QString& position, const QStringList& lines)
{
    return QStringList{QStringLiteral("<p><i>E-mail #") + position + QStringLiteral(":</i><br/>")}
           << lines << QStringLiteral("<a href=\"/\">Main</a> ") << deckClosing();
}

ReaderHarness::ReaderHarness(int guardMs, const RequestContext& phone) : request(phone)
{
    setEventLog(&log);
    setMessageBoxes(&boxes);
    ClientSlotsForTests::of(server).resize(request.index + 1);
    ClientSlotsForTests::of(server)[request.index].Serial = request.serial;
    if (guardMs > 0)
        m_guard = std::make_unique<ClockDriver>(env.clock, 1, guardMs);
}

ReaderHarness::~ReaderHarness()
{
    m_guard.reset();
    setMessageBoxes(nullptr);
    setEventLog(nullptr);
}

QString ReaderHarness::pagePath() const
{
    return env.path(QStringLiteral("site/pop3%1.tmp").arg(request.index));
}

void ReaderHarness::list(const QString& mailServer, const QString& user, const QString& password,
                         const QString& account)
{
    QFile::remove(pagePath());
    reader.get_pop3(request, mailServer, user, password, pagePath(), account);
}

void ReaderHarness::mail(const QString& mailServer, const QString& user, const QString& password,
                         const QString& position)
{
    QFile::remove(pagePath());
    reader.get_pop3_mail(request, mailServer, user, password, pagePath(), QStringLiteral("1"), position);
}

QString ReaderHarness::page() const
{
    QFile file(pagePath());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

QStringList ReaderHarness::deckBody(const QString& title) const
{
    QFile file(pagePath());
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no page file")};
    const QByteArray bytes = file.readAll();
    file.close();
    const QString problem = deckProblem(bytes);
    if (!problem.isEmpty())
        return {problem};
    const QStringList errors = wmlCompilerErrors(pagePath());
    if (!errors.isEmpty())
        return errors;
    if (!bytes.endsWith("\r\n"))
        return {QStringLiteral("no line end at the end")};
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    const QString cardLine = QStringLiteral("<card id=\"s1b1\" title = \"") + title + QStringLiteral("\" > ");
    if (!title.isEmpty() && lines.value(10) != cardLine)
        return {QStringLiteral("card line: ") + lines.value(10)};
    return lines.mid(11);
}

qint64 ReaderHarness::secondsTaken(const std::function<void()>& read, int msPerSecond)
{
    const QDateTime start = env.clock.now();
    ClockDriver driver(env.clock, 1, msPerSecond);
    read();
    return start.secsTo(env.clock.now());
}

ReaderHarness::ProgramEnd ReaderHarness::endProgramDuring(const std::function<void()>& read,
                                                          const std::function<bool()>& waiting)
{
    ProgramEnd end;
    QTimer::singleShot(0, &server, [&read, &end] {
        read();
        end.answered = true;
    });
    QTimer quitWhenWaiting;
    QObject::connect(&quitWhenWaiting, &QTimer::timeout, &server, [&waiting, &quitWhenWaiting] {
        if (waiting()) {
            quitWhenWaiting.stop();
            QCoreApplication::quit();
        }
    });
    quitWhenWaiting.start(20);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &server, [] { QCoreApplication::exit(1); });
    limit.start(10000);
    end.exitCode = QCoreApplication::exec();
    return end;
}
