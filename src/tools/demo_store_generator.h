#pragma once

#include <QDate>
#include <QRandomGenerator>
#include <QString>

// Writes realistic items into a store folder (contacts/, calendar/, tasks/,
// notes/ and the Maildir inbox/) through the store's own file formats. The
// same seed gives the same contents (the UIDs are always new); dates are laid
// around the given day, which always has a few appointments.
class DemoStoreGenerator
{
public:
    DemoStoreGenerator(const QString& root, const QDate& today, quint32 seed);

    void writeContacts(int count);
    // count appointments, recurring of them weekly series.
    void writeEvents(int count, int recurring);
    void writeTasks(int count);
    void writeNotes(int count);
    // count messages, a third of them (and at least three) unread.
    void writeMails(int count);

private:
    QString folder(const QString& name) const;
    QString pick(const QStringList& list);
    int between(int low, int high);
    QString personName();
    QString phoneNumber();
    void writeSeries(int index);

    QString m_root;
    QDate m_today;
    QRandomGenerator m_random;
};
