#include "paging/sent_mail_ledger.h"

#include "base/event_log.h"
#include "platform/system/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

const QString remindersName = QStringLiteral("reminders");
const QString itemName = QStringLiteral("item");
const QString startName = QStringLiteral("start");
const QString reminderName = QStringLiteral("reminder");
const QString taskListName = QStringLiteral("taskList");
const QString scheduleName = QStringLiteral("schedule");

// Times go in UTC, so that a change of the time zone keeps every key.
QString timeText(const QDateTime& when)
{
    return when.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime timeOf(const QJsonValue& value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

QDate dayOf(const QJsonValue& value)
{
    return QDate::fromString(value.toString(), Qt::ISODate);
}

void logProblem(const QString& path, const QString& what, const QString& why)
{
    LogEvent(QStringLiteral("The ledger of sent mail %1 %2: %3").arg(QDir::toNativeSeparators(path), what, why));
}

} // namespace

QString SentMailLedger::pathFor(const QString& settingsFile)
{
    return AppPaths::stateFolder(settingsFile) + QLatin1Char('/') + QFileInfo(settingsFile).completeBaseName() +
           QStringLiteral(".sent.json");
}

void SentMailLedger::open(const QString& path)
{
    m_path = path;
    m_reminders.clear();
    m_taskListDay = m_scheduleDay = QDate();
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        logProblem(path, QStringLiteral("could not be read"), file.errorString());
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        logProblem(path, QStringLiteral("could not be read"), error.errorString());
        return;
    }
    const QJsonObject ledger = document.object();
    for (const QJsonValue& entry : ledger.value(remindersName).toArray()) {
        const QJsonObject reminder = entry.toObject();
        const ReminderLedger::Key key{reminder.value(itemName).toString(), timeOf(reminder.value(startName)),
                                      timeOf(reminder.value(reminderName))};
        if (key.start.isValid() && key.reminder.isValid())
            m_reminders.insert(key);
    }
    m_taskListDay = dayOf(ledger.value(taskListName));
    m_scheduleDay = dayOf(ledger.value(scheduleName));
}

void SentMailLedger::insert(const ReminderLedger::Key& reminder)
{
    m_reminders.insert(reminder);
    save();
}

QDate SentMailLedger::lastDay(OutgoingMail::Kind kind) const
{
    return kind == OutgoingMail::TaskList ? m_taskListDay : kind == OutgoingMail::Schedule ? m_scheduleDay : QDate();
}

void SentMailLedger::setLastDay(OutgoingMail::Kind kind, const QDate& day)
{
    if (kind == OutgoingMail::TaskList)
        m_taskListDay = day;
    else if (kind == OutgoingMail::Schedule)
        m_scheduleDay = day;
    save();
}

void SentMailLedger::forgetStartedBefore(const QDateTime& start)
{
    if (m_reminders.forgetStartedBefore(start))
        save();
}

void SentMailLedger::save() const
{
    if (m_path.isEmpty())
        return;
    QJsonArray reminders;
    for (const ReminderLedger::Key& key : m_reminders.keys())
        reminders.append(QJsonObject{
            {itemName, key.item}, {startName, timeText(key.start)}, {reminderName, timeText(key.reminder)}});
    QJsonObject ledger{{remindersName, reminders}};
    if (m_taskListDay.isValid())
        ledger.insert(taskListName, m_taskListDay.toString(Qt::ISODate));
    if (m_scheduleDay.isValid())
        ledger.insert(scheduleName, m_scheduleDay.toString(Qt::ISODate));
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(ledger).toJson()) < 0 || !file.commit())
        logProblem(m_path, QStringLiteral("could not be written"), file.errorString());
}
