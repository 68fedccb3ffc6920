#pragma once

// The numbers of the Outlook object model that callers pass.

// GetDefaultFolder
enum OlDefaultFolders
{
    olFolderInbox = 6,
    olFolderCalendar = 9,
    olFolderContacts = 10,
    olFolderNotes = 12,
    olFolderTasks = 13,
};

// CreateItem
enum OlItemType
{
    olAppointmentItem = 1,
    olContactItem = 2,
    olTaskItem = 3,
    olNoteItem = 5,
};
