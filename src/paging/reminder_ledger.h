#pragma once

#include <QDateTime>
#include <QString>

#include <set>
#include <tuple>

// A set of reminders: those the paging server has dealt with (paged, refused
// for good, or given up on), so that neither a later tick nor Check Now pages
// one of them again, or those it held back.
class ReminderLedger
{
public:
    // One reminder: the item, the start of its occurrence and the reminder time.
    struct Key
    {
        QString item;
        QDateTime start;
        QDateTime reminder;

        bool operator<(const Key& other) const
        {
            return std::tie(item, start, reminder) < std::tie(other.item, other.start, other.reminder);
        }
        bool operator==(const Key& other) const
        {
            return item == other.item && start == other.start && reminder == other.reminder;
        }
    };

    bool contains(const Key& key) const { return m_done.count(key) > 0; }
    void insert(const Key& key) { m_done.insert(key); }
    // Forgets the reminders of occurrences that started before `start`: no
    // check looks at them again, so the ledger does not grow without end.
    // Whether any was forgotten.
    bool forgetStartedBefore(const QDateTime& start);
    void clear() { m_done.clear(); }
    const std::set<Key>& keys() const { return m_done; }

private:
    std::set<Key> m_done;
};
