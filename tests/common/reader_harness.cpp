#include "reader_harness.h"

#include "deck_check.h"

#include <QFile>

ReaderHarness::ReaderHarness(int guardMs, const RequestContext& phone) : request(phone)
{
    setEventLog(&log);
    setMessageBoxes(&boxes);
    server.ClientSlots.resize(request.index + 1);
    server.ClientSlots[request.index].Serial = request.serial;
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
