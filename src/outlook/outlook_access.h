#pragma once

#include "platform/store/outlook_application.h"

#include <QString>

// The access steps that every bridge routine, and the paging server, performs
// for itself on each request or check: nothing is kept between two of them.
namespace OutlookAccess {

inline const QString startKey = QStringLiteral("[Start]");
inline const QString receivedTimeKey = QStringLiteral("[ReceivedTime]");

} // namespace OutlookAccess

// Attaches to the store and opens its "MAPI" namespace, as every access does
// before it reads a folder or creates an item.
OutlookApplication AttachOutlook();

// The items of a default folder (olFolderInbox ... olFolderTasks), sorted
// ascending by the key with IncludeRecurrences set, ready to be walked. A
// store that is not available throws std::exception.
Items OpenOutlookItems(int folderNumber, const QString& sortKey);

// The value between two double-quote characters, as restriction texts hold
// their dates.
QString QuoteText(const QString& value);
