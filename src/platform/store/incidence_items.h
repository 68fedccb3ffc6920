#pragma once

#include "platform/store/appointment_item.h"
#include "platform/store/note_item.h"
#include "platform/store/task_item.h"

#include <KCalendarCore/Event>

#include <memory>
#include <vector>

// Items to and from the incidences of iCalendar files.
namespace IncidenceItems {

// The tasks (VTODO) or notes (VJOURNAL) of a file, an empty list when it
// holds none of that kind; throws std::runtime_error saying why when the
// file cannot be read.
std::shared_ptr<const std::vector<ItemRef>> readTaskFile(const QString& path);
std::shared_ptr<const std::vector<ItemRef>> readNoteFile(const QString& path);

// One event as an appointment at its own (first) time.
AppointmentItem appointment(const KCalendarCore::Event& event);

QByteArray taskFile(const TaskItem& task);
QByteArray noteFile(const NoteItem& note);
QByteArray appointmentFile(const AppointmentItem& appointment);

} // namespace IncidenceItems
