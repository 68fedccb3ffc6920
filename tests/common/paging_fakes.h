#pragma once

#include "base/clock.h"
#include "paging/mail_sender.h"
#include "paging/paging_agenda.h"
#include "platform/system/screen_saver_query.h"

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

// A store that answers from lists and records what it was asked.
class FakeAgenda : public PagingAgenda
{
public:
    std::vector<AgendaAppointment> appointmentsStarting(const QDate& first, const QDate& end) override
    {
        asked.push_back({first, end});
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        if (duringAccess)
            duringAccess();
        std::vector<AgendaAppointment> found;
        for (const AgendaAppointment& appointment : appointments) {
            if (appointment.Start >= QDateTime(first, QTime(0, 0)) && appointment.Start < QDateTime(end, QTime(0, 0)))
                found.push_back(appointment);
        }
        return found;
    }
    std::vector<AgendaTask> tasks() override
    {
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        return taskItems;
    }

    std::vector<AgendaAppointment> appointments;
    std::vector<AgendaTask> taskItems;
    std::vector<std::pair<QDate, QDate>> asked;
    QString failure;
    std::function<void()> duringAccess;
};

// Records every mail and answers with a chosen outcome: the queued answers
// first, then `answer`.
class RecordingMail : public MailSender
{
public:
    bool isBusy() const override { return busy; }
    MailResult send(const MailMessage& mail) override
    {
        if (busy)
            return {MailResult::Busy, QStringLiteral("busy")};
        sent.push_back(mail);
        sentAt.push_back(appClock().now());
        if (duringSend)
            duringSend();
        if (answers.empty())
            return answer;
        const MailResult next = answers.front();
        answers.pop_front();
        return next;
    }

    QStringList subjects() const
    {
        QStringList all;
        for (const MailMessage& mail : sent)
            all << mail.subject;
        return all;
    }

    std::vector<MailMessage> sent;
    std::vector<QDateTime> sentAt;
    std::deque<MailResult> answers;
    MailResult answer{MailResult::Sent, QString()};
    bool busy = false;
    std::function<void()> duringSend;
};

class FakeScreenSaver : public ScreenSaverQuery
{
public:
    bool isActive() override
    {
        ++questions;
        return active;
    }
    bool active = false;
    int questions = 0;
};
