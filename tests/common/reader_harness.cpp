#include "reader_harness.h"

#include "client_slots_for_tests.h"
#include "deck_check.h"

#include <QFile>

ReaderHarness::ReaderHarness(int guardMs)
{
    setEventLog(&log);
    setMessageBoxes(&boxes);
    ClientSlotsForTests::of(server).resize(2);
    ClientSlotsForTests::of(server)[1].Serial = request.serial;
    if (guardMs > 0)
        m_guard = std::make_unique<ClockDriver>(env.clock, 1, guardMs);
}

ReaderHarness::~ReaderHarness()
{
    m_guard.reset();
    setMessageBoxes(nullptr);
    setEventLog(nullptr);
}

void ReaderHarness::list(const QString& mailServer, const QString& user, const QString& password)
{
    QFile::remove(pagePath());
    reader.get_pop3(request, mailServer, user, password, pagePath(), QStringLiteral("1"));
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

QStringList ReaderHarness::deckBody() const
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
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines.mid(11);
}
