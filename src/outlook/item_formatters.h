#pragma once

#include <QString>

class ContactItem;
class NoteItem;
class OutlookItem;
class TaskItem;

// The detail texts of the four detail cards: WML fragments, each line ended
// by "<br/>", every store text escaped. The cuts to 2000 characters end
// outside every entity and tag and close what they leave open.

// The contact's names, titles, company, numbers and web page.
QString FormatContactCard(const ContactItem& contact);
// Subject, size and body of any inbox item, its properties read by name.
QString FormatMailCard(const OutlookItem& mail);
// Subject, body, start and due dates within 3000 days, and the completion of
// an unfinished task.
QString FormatTaskCard(const TaskItem& task);
// The note's body, or the empty text.
QString FormatNoteCard(const NoteItem& note);
