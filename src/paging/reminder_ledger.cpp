#include "paging/reminder_ledger.h"

void ReminderLedger::forgetStartedBefore(const QDateTime& start)
{
    for (auto key = m_done.begin(); key != m_done.end();)
        key = key->start < start ? m_done.erase(key) : std::next(key);
}
