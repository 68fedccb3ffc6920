#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

// khal, khard and todoman on a test's store folders, each with its own
// configuration and a home of its own in the test's folder, in a time zone
// that the test names; none of them uses the network. Each run ends within
// 60 seconds; a peer that fails or is missing throws std::runtime_error.
// A calendar or task folder given as "folder/*" is a folder of collections,
// each subfolder a calendar of its own.
class PimPeers
{
public:
    PimPeers(const QString& workFolder, const QString& calendar, const QString& contacts, const QString& tasks,
             const QString& timeZone = QStringLiteral("Europe/Berlin"));

    QString khal(const QStringList& arguments, const QByteArray& input = {}) const;
    QString khard(const QStringList& arguments, const QByteArray& input = {}) const;
    QString todoman(const QStringList& arguments, const QByteArray& input = {}) const;

    // The non-empty lines that khal lists for a day (yyyy-MM-dd) in the format.
    QStringList khalDay(const QString& day, const QString& format) const;
    // Every task as todoman's porcelain output lists it.
    QJsonArray todomanTasks() const;

private:
    QString path(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& contents) const;
    QString run(const QString& program, const QStringList& arguments, const QByteArray& input) const;

    QString m_work;
    QString m_timeZone;
};
