#include "platform/store/ical_gap_dates.h"

#include <KCalendarCore/Event>
#include <KCalendarCore/Todo>

#include <QDateTime>
#include <QRegularExpression>

namespace {

const QByteArray copyPrefix = "X-QUILLMOOR-GAP-";

QDate fileDate(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("yyyyMMdd"));
}

// The copied date of a property, invalid when there is none.
QDate copiedDate(const KCalendarCore::Incidence& incidence, const char* property)
{
    return fileDate(incidence.nonKDECustomProperty(copyPrefix + property));
}

} // namespace

namespace ICalGapDates {

QByteArray withCopies(const QByteArray& file)
{
    static const QRegularExpression dateLine(QStringLiteral("^(DTSTART|DTEND|DUE)(;[^:\\r\\n]*)?:(\\d{8})\\r?$"),
                                             QRegularExpression::MultilineOption);
    const QString text = QString::fromLatin1(file);
    QByteArray copied = file;
    int shift = 0;
    for (QRegularExpressionMatchIterator it = dateLine.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // An all-day event's end is kept as its last day, the day before DTEND.
        const QDate date = fileDate(match.captured(3));
        if (!date.isValid() ||
            (QDateTime(date, QTime(0, 0)).isValid() && QDateTime(date.addDays(-1), QTime(0, 0)).isValid()))
            continue;
        const QByteArray copy = "\r\n" + copyPrefix + match.captured(1).toLatin1() + ':' + match.captured(3).toLatin1();
        const int end = match.capturedEnd(3) + shift;
        copied.insert(end, copy);
        shift += copy.size();
    }
    return copied;
}

void restore(KCalendarCore::Incidence& incidence)
{
    if (!incidence.allDay())
        return;
    const QDate start = copiedDate(incidence, "DTSTART");
    if (start.isValid() && !incidence.dtStart().isValid())
        incidence.setDtStart(start.startOfDay());
    const QDate end = copiedDate(incidence, "DTEND");
    auto* event = dynamic_cast<KCalendarCore::Event*>(&incidence);
    if (event && end.isValid())
        event->setDtEnd(end.addDays(-1).startOfDay());
    const QDate due = copiedDate(incidence, "DUE");
    auto* todo = dynamic_cast<KCalendarCore::Todo*>(&incidence);
    if (todo && due.isValid() && !todo->dtDue(true).isValid())
        todo->setDtDue(due.startOfDay(), true);
}

} // namespace ICalGapDates
