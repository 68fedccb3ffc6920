#pragma once

#include "platform/store/outlook_folder.h"

// The "MAPI" namespace: the user's store.
class OutlookNamespace
{
public:
    // 6 inbox, 9 calendar, 10 contacts, 12 notes, 13 tasks. Throws
    // std::invalid_argument for another number and std::runtime_error, naming
    // the folder, when a configured folder does not exist.
    OutlookFolder GetDefaultFolder(int folder) const;
};
