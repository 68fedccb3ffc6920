#pragma once

#include "platform/store/savable_item.h"

#include <QDateTime>

// An appointment of the calendar folder: one VEVENT, or one occurrence of a
// recurring one. Times are local; an all-day appointment runs from midnight
// of its first day to midnight after its last. The reminder is the first
// VALARM, counted in minutes before the start.
class AppointmentItem : public SavableItem
{
public:
    // A new appointment starts at the next full half hour and lasts 30 minutes.
    AppointmentItem();

    QDateTime Start() const { return m_start; }
    QDateTime End() const { return m_end; }
    // Minutes from Start to End.
    int Duration() const;
    bool AllDayEvent() const { return m_allDay; }
    QString Subject() const { return m_subject; }
    QString Location() const { return m_location; }
    QString Body() const { return m_body; }
    bool ReminderSet() const { return m_reminderSet; }
    int ReminderMinutesBeforeStart() const { return m_reminderMinutes; }

    // Moves the appointment, keeping its duration.
    void setStart(const QDateTime& value);
    void setTimes(const QDateTime& start, const QDateTime& end);
    void setEnd(const QDateTime& value) { m_end = value; }
    // Sets End to Start plus the minutes.
    void setDuration(int minutes);
    void setAllDayEvent(bool value) { m_allDay = value; }
    void setSubject(const QString& value) { m_subject = value; }
    void setLocation(const QString& value) { m_location = value; }
    void setBody(const QString& value) { m_body = value; }
    void setReminderSet(bool value) { m_reminderSet = value; }
    void setReminderMinutesBeforeStart(int minutes) { m_reminderMinutes = minutes; }

    QVariant GetProperty(const QString& name) const override;

protected:
    QByteArray fileContents() const override;
    QString fileSuffix() const override;

private:
    QDateTime m_start;
    QDateTime m_end;
    bool m_allDay = false;
    QString m_subject;
    QString m_location;
    QString m_body;
    bool m_reminderSet = false;
    int m_reminderMinutes = 15;
};
