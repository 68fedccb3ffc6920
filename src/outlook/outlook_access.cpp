#include "outlook/outlook_access.h"

namespace {

const QString mapiNamespace = QStringLiteral("MAPI");

} // namespace

OutlookApplication AttachOutlook()
{
    OutlookApplication application;
    application.GetNamespace(mapiNamespace);
    return application;
}

Items OpenOutlookItems(int folderNumber, const QString& sortKey)
{
    const OutlookApplication application;
    const OutlookFolder folder = application.GetNamespace(mapiNamespace).GetDefaultFolder(folderNumber);
    Items items = folder.Items();
    items.Sort(sortKey);
    items.IncludeRecurrences = true;
    return items;
}

QString QuoteText(const QString& value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}
