#pragma once

#include "platform/store/savable_item.h"

#include <QDateTime>

// A task of the tasks folder (one VTODO): SUMMARY, DESCRIPTION, DTSTART, DUE
// and PERCENT-COMPLETE (100 once completed). Unset dates read as 4501-01-01.
class TaskItem : public SavableItem
{
public:
    TaskItem();

    QString Subject() const { return m_subject; }
    QString Body() const { return m_body; }
    QDateTime StartDate() const { return m_startDate; }
    QDateTime DueDate() const { return m_dueDate; }
    int PercentComplete() const { return m_percentComplete; }

    void setSubject(const QString& value) { m_subject = value; }
    void setBody(const QString& value) { m_body = value; }
    void setStartDate(const QDateTime& value) { m_startDate = value; }
    void setDueDate(const QDateTime& value) { m_dueDate = value; }
    // 0 to 100; 100 marks the task completed.
    void setPercentComplete(int value);

    QVariant GetProperty(const QString& name) const override;

protected:
    QByteArray fileContents() const override;
    QString fileSuffix() const override;

private:
    QString m_subject;
    QString m_body;
    QDateTime m_startDate;
    QDateTime m_dueDate;
    int m_percentComplete = 0;
};
