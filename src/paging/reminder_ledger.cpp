#include "paging/reminder_ledger.h"

bool ReminderLedger::forgetStartedBefore(const QDateTime& start)
{
    const std::size_t before = m_done.size();
    for (auto key = m_done.begin(); key != m_done.end();)
        key = key->start < start ? m_done.erase(key) : std::next(key);
    return m_done.size() != before;
}
