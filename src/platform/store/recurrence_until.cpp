#include "platform/store/recurrence_until.h"

#include "platform/store/local_time.h"

#include <KCalendarCore/Recurrence>
#include <KCalendarCore/RecurrenceRule>

#include <QRegularExpression>

namespace RecurrenceUntil {

void readInStartZone(KCalendarCore::Incidence& incidence)
{
    if (!incidence.recurs() || incidence.dtStart().timeSpec() == Qt::LocalTime)
        return;
    static const QRegularExpression floating(QStringLiteral("(?:^|;)UNTIL=(\\d{8})T(\\d{6})(?:;|$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QTimeZone zone = incidence.dtStart().timeZone();
    KCalendarCore::Recurrence* recurrence = incidence.recurrence();
    for (KCalendarCore::RecurrenceRule* rule : recurrence->rRules() + recurrence->exRules()) {
        const QRegularExpressionMatch until = floating.match(rule->rrule());
        if (rule->duration() != 0 || !until.hasMatch())
            continue;
        rule->setEndDt(LocalTime::instant(QDate::fromString(until.captured(1), QStringLiteral("yyyyMMdd")),
                                          QTime::fromString(until.captured(2), QStringLiteral("HHmmss")), zone));
    }
}

} // namespace RecurrenceUntil
