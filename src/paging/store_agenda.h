#pragma once

#include "paging/paging_agenda.h"

// The paging server's view of the personal-information store, through the
// same Outlook access steps as the phone's pages.
class StoreAgenda : public PagingAgenda
{
public:
    std::vector<AgendaAppointment> appointmentsStarting(const QDate& first, const QDate& end) override;
    std::vector<AgendaTask> tasks() override;
};
